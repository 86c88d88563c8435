#pragma once

#include <gtest/gtest.h>

#include "platform/ui/headless/ScriptedUser.h"

// A scripted user whose complaints fail the running test, and which checks at the end of the
// test that its whole script was used.
class TestUser : public headless::CScriptedUser {
public:
    TestUser() : CScriptedUser([](const std::string& why) { ADD_FAILURE() << why; }) {}
    ~TestUser() override { ExpectScriptDone(); }
};
