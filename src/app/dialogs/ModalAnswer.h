// The modal-answer hooks live with the components (the message box uses
// them too); this name stays for the program's units.
#pragma once

#include "components/controls/ModalAnswer.h"
