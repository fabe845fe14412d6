#pragma once
// Boots the social features beside the family panels: loudspeaker banners, gifts and their
// effects on avatars, profiles, the master-disciple props and the vote and pick props.

namespace lumivale {

void RegisterSocialFeatures();

}  // namespace lumivale
