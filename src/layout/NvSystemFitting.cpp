// System fitting and column widths.
#include "layout/NvPaginate.h"

namespace nv {

void InitSystemSpacing(TNvPaginationRun &)
{
}

void FitSystemColumns(TNvPaginationRun &)
{
}

} // namespace nv
