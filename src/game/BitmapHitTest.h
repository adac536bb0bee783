#pragma once
#include <vector>

#include "platform/display/DisplayObject.h"

namespace game {

// Pixel-exact overlap of two display objects, decided coarse to fine on small grids: the common
// bounding rectangle is rasterised on a grid of tileSize x tileSize cells; few overlapping cells are
// examined again on a finer grid over their bounding rectangle, down to one unit per cell, while
// many settle the answer at once.
class BitmapHitTest {
public:
    // Side of the coarse grids, in cells (class-wide, per application context).
    static int& tileSize();
    // Whether targets may be read from their masks (on by default); off, every grid is drawn, the
    // answers masks must give.
    static bool& useMasks();

    // True when the shapes overlap in at least one cell of the finest grid examined: a cell into
    // which both targets draw, however faintly. Targets are drawn by their shapes only: their own
    // transparency does not count, so an invisible drop zone is tested by what it would draw.
    static bool complexHitTestObject(const platform::DisplayObject& target1, const platform::DisplayObject& target2);

    // The grids rasterised by the last test, in order (width x height in cells): what it cost.
    struct Grid {
        int width, height;
    };
    static const std::vector<Grid>& lastGrids();
};

}  // namespace game
