// A stand-in for the program being updated: notes that it was started and with which arguments
// (in the file the environment names) and, with "--sleep", runs until it is stopped.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (const char *marker = std::getenv("UPDATE_TEST_MARKER")) {
        if (FILE *file = std::fopen(marker, "a")) {
            std::fprintf(file, "started");
            for (int i = 0; i < argc; ++i)
                std::fprintf(file, " %s", argv[i]);
            std::fprintf(file, "\n");
            std::fclose(file);
        }
    }
    if (argc > 1 && std::strcmp(argv[1], "--sleep") == 0)
        for (;;)
            ::pause();
    return 0;
}
