#include <cstdio>

int main() {
    std::puts("MorrickP: the windows are not built yet.");
    return 0;
}
