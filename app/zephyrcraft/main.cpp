#include <cstdio>

int main() {
    std::puts("zephyrcraft");
    return 0;
}
