# Builds for hardening, each in a build folder of its own and off by default.
#
# EASELCRAFT_SANITIZE: every target with AddressSanitizer and UndefinedBehavior-
#   Sanitizer; any finding ends the program, so a test that meets one fails.
#   ./test runs the whole suite so in build-asan/.
# EASELCRAFT_THREAD_SANITIZE: every target with ThreadSanitizer, for the tests
#   whose work runs on more threads than one (./test runs those in build-tsan/).
#   A data race between two threads of ours fails the test it happens in.
# EASELCRAFT_FUZZ: clang only. The loader's libFuzzer target and the tool that
#   writes its seed files (fuzz/), with every library of ours instrumented for
#   coverage and built with the same sanitizers. EASELCRAFT_FUZZ_COVERAGE builds
#   them for llvm-cov's line counts instead of the sanitizers.
option(EASELCRAFT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(EASELCRAFT_THREAD_SANITIZE "Build with ThreadSanitizer" OFF)
option(EASELCRAFT_FUZZ "Build the picture loader's fuzz target (clang only)" OFF)
option(EASELCRAFT_FUZZ_COVERAGE "With EASELCRAFT_FUZZ: source-based coverage instead of sanitizers" OFF)

set(EASELCRAFT_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

if(EASELCRAFT_SANITIZE)
    add_compile_options(${EASELCRAFT_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
    # What the tests run with. Leaks in Qt, fontconfig and the decoders' own
    # libraries are listed in the suppressions file, each with its reason.
    set(EASELCRAFT_TEST_ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/leaks.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

if(EASELCRAFT_THREAD_SANITIZE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    # Qt and the decoders' libraries are not built with the sanitizer, so what
    # happens inside them is not seen; what our code does on each thread is.
    # QProcess forks the threaded tests before it starts a program, which the
    # sanitizer would otherwise refuse. Qt converts and scales large images on
    # its own pool of threads, ordered by futexes the sanitizer cannot see: the
    # memory those threads allocate and free inside Qt is left out, as every
    # uninstrumented library's is (our own code's accesses are all checked).
    set(EASELCRAFT_TEST_ENVIRONMENT
        "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:ignore_noninstrumented_modules=1:suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/threads.supp")
endif()

if(EASELCRAFT_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "The fuzz target needs clang's libFuzzer: configure a build folder of its own with "
                            "CXX=clang++ (Debian's clang and libclang-rt-14-dev).")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
    if(EASELCRAFT_FUZZ_COVERAGE)
        add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
        add_link_options(-fprofile-instr-generate)
    else()
        add_compile_options(${EASELCRAFT_SANITIZER_FLAGS})
        add_link_options(-fsanitize=address,undefined)
    endif()
endif()
