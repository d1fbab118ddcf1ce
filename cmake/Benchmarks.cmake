# Benchmarks get their own executable, so the test binary stays quick; they link the plug-in's library.
find_package(benchmark REQUIRED)

file(GLOB_RECURSE VORLITH_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)

add_executable(VorlithBenchmarks ${VORLITH_BENCH_SOURCES})
target_include_directories(VorlithBenchmarks PRIVATE $<TARGET_PROPERTY:Vorlith,INCLUDE_DIRECTORIES>)
target_compile_definitions(VorlithBenchmarks PRIVATE $<TARGET_PROPERTY:Vorlith,COMPILE_DEFINITIONS>)
target_link_libraries(VorlithBenchmarks PRIVATE Vorlith benchmark::benchmark)
target_compile_options(VorlithBenchmarks PRIVATE ${VORLITH_QUIET_FLAGS})
