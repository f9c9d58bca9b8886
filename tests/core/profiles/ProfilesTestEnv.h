#pragma once

// A test in a private home (tests/support/PrivateHome.h): HOME points into a
// fresh temporary folder and the program finds its XDG folders from it, the
// program arguments are empty, and everything is put back afterwards.

#include "PrivateHome.h"
#include "ScopedEnv.h"
#include "system/ProgramArgs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavelo::test {

class InPrivateHome : public testing::Test {
protected:
    InPrivateHome() {
        m_home.setIn(env);
        setProgramArgs(std::vector<std::string>{});
    }
    ~InPrivateHome() override { setProgramArgs(std::vector<std::string>{}); }

    std::filesystem::path home() const { return m_home.path(); }
    std::filesystem::path documents() const { return m_home.documents(); }

    PrivateHome m_home{PrivateHome::Xdg::FromHome};
    ScopedEnv env;
};

} // namespace tavelo::test
