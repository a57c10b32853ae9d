#include "main_menu.h"

namespace bvl {

// The defaults editor is not built yet: choice 5 beeps and the menu is drawn again.
void defaultsEditor(Services& services, HomeState&) { services.console.beep(); }

}  // namespace bvl
