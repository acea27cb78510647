// The links that page items carry: a text's link or an image's text, which
// the view shows in its hint and follows on Alt+click.
#pragma once

#include <string>

namespace nv {

class TNvItem;

// The link a layout record's item carries, empty for none.
const std::string &LinkOf(const TNvItem &Item);

} // namespace nv
