// The main of every test program: the client's web and file addresses start on a port that refuses
// (support/offline.h), so a test that never points them anywhere reaches no default port.

#include <gtest/gtest.h>

#include "core/web/global_vars.h"
#include "support/offline.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  lumivale::GlobalVars::apply(lumivale::testing::offlineSettings());
  return RUN_ALL_TESTS();
}
