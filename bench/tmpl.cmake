# The template engine alone: the generated docs page template executed with a page value
# whose navigation holds 5,000 pages, into memory and into a file.
add_executable(bench_tmpl ${CMAKE_CURRENT_SOURCE_DIR}/tmpl_bench.cpp)
target_link_libraries(bench_tmpl PRIVATE tmpl benchmark::benchmark benchmark::benchmark_main)
target_compile_definitions(bench_tmpl PRIVATE DOCS_TMPL_PAGE="${CMAKE_CURRENT_SOURCE_DIR}/tmpl_page.html")
