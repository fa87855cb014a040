# The fault and hostile-input tests of the whole program (included from tests/CMakeLists.txt).
if(TARGET docs-build)
  file(GLOB fault_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/fault_*_test.cpp ${CMAKE_CURRENT_LIST_DIR}/hostile_*_test.cpp)
  docs_test(fault_test
    SOURCES ${fault_sources}
    LIBS tool_testing)
  add_dependencies(fault_test docs-build)
endif()
