// The address sanitizer's defaults for every program of the sanitizer build (CMakeLists.txt links
// this file into each of them). ASAN_OPTIONS in the environment still overrides them key by key.
//
// intercept_tls_get_addr=0: the runtime of g++ 12 follows __tls_get_addr to learn where each
// library loaded at run time keeps its thread-local block, and guesses that block's bounds from an
// old C library's layout: a block that happens to start 16 bytes past a page boundary has its
// "header" read from the allocator's own chunk header, and the leak check at exit then scans a
// made-up range and dies of a segmentation fault ("Tracer caught signal 11", "DTLS 11 at
// 0x...d63-0x000800001e65" for libjpeg's block, which Qt's JPEG plugin loads). Whether it happens
// hangs on how many small blocks were allocated before, so adding a test anywhere could set it off.
// The C library of this system allocates those blocks with the program's malloc, from its dynamic
// linker, and the leak check counts every block the linker allocated as reachable and scans it:
// pointers kept in such thread-local variables still keep their objects alive without the guess.
//
// allocator_release_to_os_interval_ms=-1: the allocator keeps what is freed instead of handing it
// back to the system every few seconds. The tests allocate and free much, and memory given back is
// faulted in and zeroed anew at its next use: a sixth of the server tests' time on a virtual
// machine (110 s against 96 s, a third less time in the kernel), for a third more memory at the
// peak. What is checked is unchanged: freed memory still waits in the quarantine before its reuse.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1";
}
