// A child process for the tests, with a file version of its own (see CMakeLists.txt). It writes its
// working folder and then each further argument, one per line, to the report file, and exits with
// the number of those arguments. The report appears whole, by renaming.
//   versioned_stub <report-file> [<argument>...]
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 2)
        return 100;
    const std::string report = argv[1];
    const std::string partial = report + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 101;
    char folder[PATH_MAX] = {};
    if (!getcwd(folder, sizeof folder))
        folder[0] = '\0';
    std::fprintf(out, "%s\n", folder);
    for (int i = 2; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    if (std::fclose(out) != 0 || std::rename(partial.c_str(), report.c_str()) != 0)
        return 102;
    return argc - 2;
}
