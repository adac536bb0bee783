// Writes the program's manual page (cosy-rooms.6) from the command line's own list of options and
// variables: usage `cosy-rooms-manual DATE OUT`.
#include <fstream>
#include <iostream>

#include "CommandLine.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cosy-rooms-manual DATE OUT\n";
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << app::manualPage(argv[1]);
    out.close();
    if (!out) {
        std::cerr << "cosy-rooms-manual: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
