// Writes the pictures the web image tests download (run once; the outputs are committed):
//   cc -I/usr/include/stb make_fixtures.c -lm -o /tmp/mf && /tmp/mf fixtures
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stdio.h>

int main(int argc, char** argv) {
    const char* dir = argc > 1 ? argv[1] : ".";
    char path[512];
    unsigned char png[4 * 3 * 4];
    for (int i = 0; i < 12; ++i) {  // red, with a blue top-left pixel
        png[i * 4 + 0] = i == 0 ? 0 : 255; png[i * 4 + 1] = 0; png[i * 4 + 2] = i == 0 ? 255 : 0; png[i * 4 + 3] = 255;
    }
    snprintf(path, sizeof path, "%s/red4x3.png", dir);
    if (!stbi_write_png(path, 4, 3, 4, png, 16)) return 1;
    unsigned char jpg[8 * 6 * 3];
    for (int i = 0; i < 48; ++i) { jpg[i * 3] = 0; jpg[i * 3 + 1] = 255; jpg[i * 3 + 2] = 0; }  // green
    snprintf(path, sizeof path, "%s/green8x6.jpg", dir);
    return stbi_write_jpg(path, 8, 6, 3, jpg, 95) ? 0 : 1;
}
