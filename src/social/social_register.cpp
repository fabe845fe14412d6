/*
 * Runs the registration of the social features one after another, with no arguments and no result
 * checked; a new feature needs its call added here.
 */
#include "social/social_register.h"

#include "social/gifts/gifts_register.h"
#include "social/horn/magic_horn.h"
#include "social/master/master_popups.h"
#include "social/profiles/profiles_register.h"
#include "social/props/pick_panels.h"
#include "social/props/vote_panels.h"

namespace lumivale {

void RegisterSocialFeatures() {
  MagicHorn::Register();
  RegisterGifts();
  RegisterMasterPopups();
  RegisterVotePanels();
  RegisterPickPanels();
  RegisterProfiles();
}

}  // namespace lumivale
