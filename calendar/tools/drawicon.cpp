// Draws Tenro's program icon, a wall calendar, from ASCII art (one character
// per colour of the 16-colour palette) and writes it as a 4-bit ICO file.
//
// Usage: drawicon <path-of-icon>

#include "PictureFiles.h"

#include <QString>

#include <cstdio>

namespace {

// The art is 32 rows of 32 characters. Keep each row at that length when editing: one character
// dropped shifts the rest of its row left, out of line with the rows around it.
QImage calendarIcon()
{
    // Rows run from the top: the rings, the framed landscape, then the sheet, where the r strokes
    // form a large figure 1 beside the kk marks.
    return pictures::fromArt({
        "........kk.............kk.......",
        "........k..............k........",
        "..ddddddkddddddddddddddkdddddd..",
        "..d.....k..............k.....d..",
        "..d.kkkkkkkkkkkkkkkkkkkkkkkk.d..",
        "..d.kcccccccccccccccccccccck.d..",
        "..d.kcccccccccccccssscccccck.d..",
        "..d.kcccccccccccssssssscccck.d..",
        "..d.kccgggcccccdddddkdddccck.d..",
        "..d.kcgggggccccccdddkkccccck.d..",
        "..d.kgggggggcccccccckkkcccck.d..",
        "..d.koooooooobbbbbbbkkkkbbbk.d..",
        "..d.koooooobbbbbbbbbkbbbbcck.d..",
        "..d.kbbbbbbbccbbkkkkkkkkkbbk.d..",
        "..d.kbbbccbbbbbbbkkkkkkkbbbk.d..",
        "..d.kbbbbbbbbbbbbbbbbbbbbbbk.d..",
        "..d.kkkkkkkkkkkkkkkkkkkkkkkk.d..",
        "..d..........................d..",
        "..d....................rrr...d..",
        "..d..kk.kk.kk.kk.kk...rrrr...d..",
        "..d..................rrrrr...d..",
        "..d.................rr.rrr...d..",
        "..d..kk.kk.kk.kk.kk....rrr...d..",
        "..d....................rrr...d..",
        "..d....................rrr...d..",
        "..d..kk.kk.kk.kk.kk....rrr...d..",
        "..d....................rrr...d..",
        "..d....................rrr...d..",
        "..d..kk.kk.kk.kk.kk..rrrrrrr.d..",
        "..d..........................d..",
        "..dddddddddddddddddddddddddddd..",
        "................................",
    });
}

} // namespace

// Needs no application object, since QImage and QString work without one. The exit status is 0
// once written, 1 when writing fails, 2 for wrong usage.
int main(int argc, char *argv[])
{
    // argc counts the program's own name, so 2 means exactly one path.
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawicon <path-of-icon>\n");
        return 2;
    }
    // writeFile's true becomes 0, the shell's success.
    return pictures::writeFile(QString::fromLocal8Bit(argv[1]), pictures::ico4(calendarIcon())) ? 0 : 1;
}
