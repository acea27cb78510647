// System starts, braces, labels and measure numbers.
#include "layout/NvPaginate.h"

namespace nv {

void CarryStartRecords(TNvPaginationRun &)
{
}

void LayoutSystemStart(TNvPaginationRun &)
{
}

void LayoutMeasureNumber(TNvPaginationRun &)
{
}

void LayoutSystemDividers(TNvPaginationRun &)
{
}

} // namespace nv
