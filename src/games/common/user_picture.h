#pragma once
// The users' pictures on the game tables' seats and rows: downloaded from the static file server
// and shown in a round image, only while the seat or row still shows that user (a picture that
// arrives after its player left shows nobody's face on the next player's seat).

#include <cstdint>
#include <functional>
#include <string>

#include "core/widgets/circle_image.h"
#include "engine/object.h"
#include "engine/task.h"

namespace lumivale::games {

// The web resource "user/" + id / 1000 + "/" + id + ".png?default=avata/ic_launcher.png".
std::string userPictureUrl(int32_t userId);

// Downloads the user's picture; when it comes without an error and `stillShows` holds, the image
// shows the whole picture. Run it as a task of the seat's or row's own behaviour.
engine::Task loadUserPicture(int32_t userId, engine::Ref<CircleImage> image, std::function<bool()> stillShows);

}  // namespace lumivale::games
