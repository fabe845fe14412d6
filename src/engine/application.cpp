/*
 * Holds the device settings and the quit flag for the whole process in file-level variables behind
 * static accessors. The platform and the flag are atomic; the folders are plain strings, so set
 * them before other threads read them.
 */
#include "engine/application.h"

#include <atomic>

namespace lumivale::engine {
namespace {
std::atomic<RuntimePlatform> g_platform{RuntimePlatform::Desktop};
std::string g_persistentDataPath = "data";
std::string g_dataPath = "assets";
std::string g_streamingAssetsPath;
std::atomic<bool> g_quit{false};
}  // namespace

RuntimePlatform Application::platform() { return g_platform; }
void Application::setPlatform(RuntimePlatform platform) { g_platform = platform; }
const std::string& Application::persistentDataPath() { return g_persistentDataPath; }
void Application::setPersistentDataPath(std::string path) { g_persistentDataPath = std::move(path); }
const std::string& Application::dataPath() { return g_dataPath; }
// Joined at each call, so a later setDataPath moves it too; by default it is
// "assets/StreamingAssets". Setting an empty path brings this rule back.
std::string Application::streamingAssetsPath() { return g_streamingAssetsPath.empty() ? g_dataPath + "/StreamingAssets" : g_streamingAssetsPath; }
void Application::setStreamingAssetsPath(std::string path) { g_streamingAssetsPath = std::move(path); }
void Application::setDataPath(std::string path) { g_dataPath = std::move(path); }
// Signal handlers call this, so it only stores an atomic flag.
void Application::Quit() { g_quit = true; }
bool Application::quitRequested() { return g_quit; }
void Application::clearQuitRequest() { g_quit = false; }

}  // namespace lumivale::engine
