# The converter alone, in process: Google Benchmark over a corpus file (DOCS_MD_CORPUS, as
# written by bench/markdown-vs-peers) or, without one, a built-in mixed document.
add_executable(bench_markdown ${CMAKE_CURRENT_SOURCE_DIR}/markdown_bench.cpp)
target_link_libraries(bench_markdown PRIVATE markdown benchmark::benchmark benchmark::benchmark_main)
