#include <cstdio>

int wmain(int, wchar_t**) {
    std::fputs("host: not built yet\n", stderr);
    return 1;
}
