# The fixtures library: shared lathes without a test framework, for the tests and the benchmarks
# alike. Included by both; defined once.
include_guard(GLOBAL)
add_library(test-fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/Fixtures.cpp)
target_include_directories(test-fixtures PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(test-fixtures PUBLIC calc)
