/*
 * Converts between band level and plot position through the namespace's free functions, supplying
 * the plot's own 0 dB position.
 */
#include "ui/displays/PlotArea.h"

#include "ui/controls/ValueFormat.h"

namespace vl::ui
{
float PlotArea::positionToLevel (float position, int rangeDb) const noexcept
{
    return vl::ui::positionToLevel (position, rangeDb, zeroPosition());
}

float PlotArea::levelToPosition (float levelDb, int rangeDb) const noexcept
{
    return vl::ui::levelToPosition (levelDb, rangeDb, zeroPosition());
}
}
