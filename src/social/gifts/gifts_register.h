#pragma once
// Boots the gifts: the dialog's template and opener, its keyboard fields, the host's and the
// avatar menu's way to it, and the effects the gift commands show over avatars.

namespace lumivale {

void RegisterGifts();

}  // namespace lumivale
