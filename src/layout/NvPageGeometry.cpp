// Page geometry and vertical layout.
#include "layout/NvPaginate.h"

namespace nv {

void SetPageGeometry(TNvPaginationRun &)
{
}

void MeasureSystemHeight(TNvPaginationRun &, TNvPart &)
{
}

void AddPartStaffLines(TNvPaginationRun &, TNvPart &)
{
}

void PlaceSystemStaves(TNvPaginationRun &)
{
}

void SpreadPageSystems(TNvPaginationRun &)
{
}

void FollowSubstituteLines(TNvPaginationRun &)
{
}

} // namespace nv
