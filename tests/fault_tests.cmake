# The fault and hostile-input tests of the whole program (included from tests/CMakeLists.txt).
if(TARGET docs-build)
  file(GLOB fault_sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_LIST_DIR}/fault_*_test.cpp ${CMAKE_CURRENT_LIST_DIR}/hostile_*_test.cpp)
  docs_test(fault_test
    SOURCES ${fault_sources} ${CMAKE_CURRENT_LIST_DIR}/fault_support.cpp
    LIBS base)
  add_dependencies(fault_test docs-build)
  # The tool of this build tree, fixed at build time (DOCS_TOOL overrides it at run time).
  target_compile_definitions(fault_test PRIVATE DOCS_FAULT_TOOL="$<TARGET_FILE:docs-build>")
endif()
