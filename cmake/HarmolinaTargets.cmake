# Shared build settings and the helpers every subsystem folder uses.

add_compile_options(-Wall -Wextra)

if(HM_SANITIZE STREQUAL "thread")
    set(HM_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${HM_SAN_FLAGS} -O1 -g)
    add_link_options(${HM_SAN_FLAGS})
elseif(HM_SANITIZE)
    set(HM_SAN_FLAGS -fsanitize=address,undefined,float-cast-overflow
                     -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${HM_SAN_FLAGS} -O1 -g)
    add_link_options(${HM_SAN_FLAGS})
endif()

# Libraries land in lib/harmolina beside bin/ when installed; the programs
# find them there through their run path.
include(GNUInstallDirs)
set(HM_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/harmolina)
set(HM_INSTALL_PLUGINDIR ${HM_INSTALL_LIBDIR}/TagPlugins)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${HM_INSTALL_LIBDIR};$ORIGIN")

# hm_install_plugins(DESTINATION dir TARGETS module...): installs plug-in
# modules into DESTINATION, with a run path that finds the libraries of
# HM_INSTALL_LIBDIR from there.
function(hm_install_plugins)
    cmake_parse_arguments(ARG "" "DESTINATION" "TARGETS" ${ARGN})
    file(RELATIVE_PATH to_libs
        ${CMAKE_INSTALL_PREFIX}/${ARG_DESTINATION} ${CMAKE_INSTALL_PREFIX}/${HM_INSTALL_LIBDIR})
    string(REGEX REPLACE "/$" "" to_libs "${to_libs}")
    set_target_properties(${ARG_TARGETS} PROPERTIES INSTALL_RPATH "$ORIGIN/${to_libs}")
    install(TARGETS ${ARG_TARGETS} LIBRARY DESTINATION ${ARG_DESTINATION})
endfunction()

# Turns on AUTOMOC for a target when one of the files holds a Q_OBJECT class.
function(hm_automoc_if_needed target)
    foreach(file ${ARGN})
        file(STRINGS ${file} hits REGEX "Q_OBJECT" LIMIT_COUNT 1)
        if(hits)
            set_target_properties(${target} PROPERTIES AUTOMOC ON)
            return()
        endif()
    endforeach()
endfunction()

# hm_add_library(NAME [DIRS dir...] [EXCLUDE file...] [DEPS lib...] [PRIVATE_DEPS lib...])
# One shared library: every .cpp of the folder, or of the listed sub-folders
# (never their tests/), less the EXCLUDE files (paths relative to the folder;
# their header and source are left out, e.g. when a static library of their
# own holds them).
function(hm_add_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT ARG_DIRS)
        set(ARG_DIRS .)
    endif()
    set(sources)
    set(headers)
    foreach(dir ${ARG_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        file(GLOB h CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${s})
        list(APPEND headers ${h})
    endforeach()
    foreach(file ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        list(REMOVE_ITEM headers ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    add_library(${name} SHARED ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    hm_automoc_if_needed(${name} ${headers} ${sources})
    install(TARGETS ${name} LIBRARY DESTINATION ${HM_INSTALL_LIBDIR})
endfunction()

# The environment of every test program and test command.
# ThreadSanitizer: cmake/tsan.supp tells it to ignore what Qt, GLib and
# GStreamer do through intercepted calls (called_from_lib). Not
# ignore_noninstrumented_modules=1: GCC's runtime does not recognise modules
# built by GCC as instrumented, so that flag would also drop the checks of
# our own code's calls (memcpy, free, the lock-order detector).
set(HM_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp"
    "HM_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "HM_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}"
    "GST_REGISTRY=${PROJECT_BINARY_DIR}/gst-registry.bin")

# hm_add_tests(PREFIX [DIR dir] [LIBS lib...] [THREADED test_name...])
# One test program per DIR/tests/test_*.cpp (DIR defaults to the folder), each
# its own CTest entry with its own temporary HOME (see
# testsupport/test_main.cpp). Tests named under THREADED start threads; they
# carry the label "threads", which the ThreadSanitizer tree runs.
function(hm_add_tests prefix)
    if(NOT HM_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "DIR" "LIBS;THREADED" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR .)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/tests/test_*.cpp)
    # A renamed or misspelt name would silently drop a test from the
    # ThreadSanitizer run.
    foreach(name ${ARG_THREADED})
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/tests/${name}.cpp)
            message(FATAL_ERROR "hm_add_tests(${prefix}): no test ${name} for THREADED")
        endif()
    endforeach()
    foreach(src ${tests})
        get_filename_component(base ${src} NAME_WE)
        set(target ${prefix}_${base})
        list(FIND ARG_THREADED ${base} threaded)
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LIBS} hm_testmain GTest::gtest GTest::gmock)
        # The shared precompiled header also brings testsupport/qt_printers.h.
        target_precompile_headers(${target} REUSE_FROM hm_test_pch)
        target_compile_definitions(${target} PRIVATE _REENTRANT)
        hm_automoc_if_needed(${target} ${src})
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES TIMEOUT 900 ENVIRONMENT "${HM_TEST_ENVIRONMENT}")
        if(NOT threaded EQUAL -1)
            set_tests_properties(${target} PROPERTIES LABELS threads)
            set_property(GLOBAL APPEND PROPERTY HM_THREADED_TESTS ${target})
        endif()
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
        hm_automoc_if_needed(${base} ${src})
    endforeach()
endfunction()
