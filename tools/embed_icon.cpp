// Decodes a PNG into 8-bit RGBA rows and writes them as C++ source, so the program carries the window icon as
// plain pixels and never decodes an image at start.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <icon.png> <expected size> <out.cpp>\n", argv[0]);
        return 2;
    }
    // The caller states the size, and the image is rejected unless it matches exactly.
    const int size = std::stoi(argv[2]);
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(argv[1], &error);
    if (!pixbuf) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error->message);
        return 1;
    }
    // These checks guarantee four bytes per pixel in RGBA order, so each row can be copied byte by
    // byte without conversion.
    if (gdk_pixbuf_get_width(pixbuf) != size || gdk_pixbuf_get_height(pixbuf) != size ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || !gdk_pixbuf_get_has_alpha(pixbuf) ||
        gdk_pixbuf_get_n_channels(pixbuf) != 4) {
        std::fprintf(stderr, "%s: expected a %dx%d RGBA image with 8 bits per channel\n", argv[1], size, size);
        return 1;
    }
    // Rows may be padded, so the stride can exceed size*4; each row starts at y*stride and only
    // its first size*4 bytes are written.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);

    const std::string out_path = argv[3];
    const std::string tmp_path = out_path + ".tmp";
    {
        std::ofstream out(tmp_path, std::ios::trunc);
        out << "// Generated from " << argv[1] << " at build time.\n"
            << "#include \"context/app_icon.hpp\"\n\n"
            << "namespace corvela::context {\n\n"
            << "const std::uint32_t app_icon_size = " << size << ";\n"
            << "const std::uint8_t app_icon_rgba[" << size * size * 4 << "] = {";
        for (int y = 0; y < size; ++y) {
            out << "\n   ";
            for (int x = 0; x < size * 4; ++x) out << ' ' << int(pixels[y * stride + x]) << ',';
        }
        out << "\n};\n\n}  // namespace corvela::context\n";
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", tmp_path.c_str());
            return 1;
        }
    }
    // The pixel pointer is no longer used past this point, so the image can be released before the
    // rename.
    g_object_unref(pixbuf);
    // Renaming the temporary file leaves any earlier output intact if the write failed.
    if (std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
        std::perror(out_path.c_str());
        return 1;
    }
    return 0;
}
