// SPDX-FileCopyrightText: 2026 the Veltrane developers
// SPDX-License-Identifier: MIT
// windres's hand-off to its preprocessor on a Windows host, played by one program.
//   windres_probe COMMAND   runs COMMAND through _popen, as windres runs its preprocessor
//                           there (through cmd.exe), and passes on what it prints;
//   windres_probe -E ...    stands in for the preprocessor: prints each argument on a line of
//                           its own, then CPATH.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "-E") == 0) {
        for (int i = 1; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        const char* folders = std::getenv("CPATH");
        std::printf("CPATH=%s\n", folders ? folders : "");
        return 0;
    }
    FILE* preprocessor = _popen(argv[1], "r");
    if (!preprocessor)
        return 3;
    char buffer[4096];
    size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, preprocessor)) > 0)
        std::fwrite(buffer, 1, read, stdout);
    return _pclose(preprocessor);
}
