# Shared build settings and the helpers every subsystem folder uses.

add_compile_options(-Wall -Wextra)

if(HM_SANITIZE)
    set(HM_SAN_FLAGS -fsanitize=address,undefined,float-cast-overflow
                     -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${HM_SAN_FLAGS} -O1 -g)
    add_link_options(${HM_SAN_FLAGS})
endif()

# hm_add_library(NAME [DEPS lib...])
# One shared library per subsystem folder: every .cpp of the folder (not tests/).
function(hm_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} SHARED ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# hm_add_tests(PREFIX [LIBS lib...])
# One test program per tests/test_*.cpp, each its own CTest entry with its own
# temporary HOME (see testsupport/test_main.cpp).
function(hm_add_tests prefix)
    if(NOT HM_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/test_*.cpp)
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        set(target ${prefix}_${base})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} hm_testmain GTest::gtest GTest::gmock)
        target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/testsupport/qt_printers.h)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES
            TIMEOUT 900
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;HM_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};HM_TEST_BINARY_DIR=${PROJECT_BINARY_DIR};GST_REGISTRY=${PROJECT_BINARY_DIR}/gst-registry.bin")
    endforeach()
endfunction()

# hm_add_benchmarks([LIBS lib...]): one program per bench_*.cpp of the folder.
function(hm_add_benchmarks)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
    foreach(src ${benches})
        get_filename_component(base ${src} NAME_WE)
        add_executable(${base} ${src})
        target_link_libraries(${base} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    endforeach()
endfunction()
