# Where each library comes from. Every adapter links its library PRIVATE, so only the adapter's
# .cpp files see the library's headers.
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)

if(ZANDOR_TESTS)
    find_package(GTest CONFIG REQUIRED)
endif()
if(ZANDOR_BENCH)
    find_package(benchmark CONFIG REQUIRED)
endif()
