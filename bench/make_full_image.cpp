// Writes the image every table of which is full to the data file named, for
// the benchmarks that run the programs (bench/editor_paint.py).
#include <cstdio>

#include "document/data_file.h"
#include "full_image.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_full_image FILE.data\n");
        return 2;
    }
    const dmrcps::FileResult saved = dmrcps::writeDataFile(argv[1], dmrcps::bench::fullImage());
    if (!saved) {
        std::fprintf(stderr, "make_full_image: %s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
