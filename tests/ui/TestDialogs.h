#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Resources.h"

// Small dialog templates of the tests' own, installed for each test.
namespace testdlg {

constexpr int IDD_FORM = 200;
constexpr int IDD_PAGE1 = 210;
constexpr int IDD_PAGE2 = 211;
constexpr int IDD_PAGE3 = 212;
constexpr int IDD_MAIN = 220;

constexpr int IDC_EDIT = 300;
constexpr int IDC_RADIO_A = 301;  // starts a group of three
constexpr int IDC_RADIO_B = 302;
constexpr int IDC_RADIO_C = 303;
constexpr int IDC_LABEL = 304;  // starts a group
constexpr int IDC_EDIT2 = 305;
constexpr int IDC_RADIO_X = 306;  // starts a group of two
constexpr int IDC_RADIO_Y = 307;
constexpr int IDC_APPLY = 308;
constexpr int IDC_PROGRESS = 309;
constexpr int IDC_LIST = 310;
constexpr int IDC_OPEN = 330;

constexpr int IDR_ICON = 128;

const ui::ResourceTable& Table();

// Installs the table for one test and takes it away again.
class WithDialogs : public testing::Test {
protected:
    void SetUp() override { ui::InstallResources(&Table()); }
    void TearDown() override { ui::InstallResources(nullptr); }
};

}  // namespace testdlg
