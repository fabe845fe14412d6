/*
 * Init schedules the repeating call, and each beat sends the same command with an empty JSON
 * object.
 */
#include "core/net/heart_beat_connection.h"

#include "core/net/send_message_simple.h"

namespace lumivale {

void HeartBeatConnection::Init() {
  InvokeRepeating([this] { DisplayTimeEvent(); }, kFirstBeatSeconds, kBeatPeriodSeconds);
}

void HeartBeatConnection::DisplayTimeEvent() { SendMessageSimple::getInstance()->sendMessage("ae", "{}"); }

}  // namespace lumivale
