// Turns a PNG image into the raw 32-bit ARGB pixels of its size, for a program to show as its
// icon without an image decoder: reading an image through the toolkit loads every image plug-in
// first, which is time before the first paint.
//
//   icon_pixels IMAGE.png PIXELS.argb32
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels IMAGE.png PIXELS.argb32\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1]), "PNG").convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "icon_pixels: %s: not a PNG image\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    bool written = true;
    for (int row = 0; row < image.height(); ++row)
        written = written && std::fwrite(image.constScanLine(row), 4, static_cast<std::size_t>(image.width()), out) ==
                                 static_cast<std::size_t>(image.width());
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
