#include "social/social_register.h"

#include "social/gifts/gifts_register.h"
#include "social/horn/magic_horn.h"
#include "social/master/master_popups.h"

namespace lumivale {

void RegisterSocialFeatures() {
  MagicHorn::Register();
  RegisterGifts();
  RegisterMasterPopups();
}

}  // namespace lumivale
