/*
 * Checks the udev rule text that BuildUdevRules makes from a model list. Rules for the models in
 * the shipped config file are compared line for line with rules rebuilt here from each model's
 * ids. A hand-made list shows that a model's name never becomes a rule and that bad ids produce
 * none. Lines splits the output, and Granting keeps only the uaccess lines, so headers and
 * comments are left out of the comparison.
 */
#include "app/data/UdevRule.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/data/ConfigReader.h"
#include "korinui/TextCodec.h"

namespace {

// getline splits on '\n' only, so a final newline adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The rule lines (not comments) that grant access.
std::vector<std::string> Granting(const std::string& rules) {
  std::vector<std::string> out;
  // rfind("#", 0) is zero only when the line starts with '#', so a comment line that mentions
  // uaccess, such as one holding a model's name, is not counted.
  for (const std::string& line : Lines(rules))
    if (line.rfind("#", 0) != 0 && line.find("uaccess") != std::string::npos) out.push_back(line);
  return out;
}

TEST(UdevRule, EachShippedModelIsGrantedOverUsbAndBluetoothAndNothingElse) {
  const ConfigContents config =
      ReadConfigFile(korinui::Utf8ToWide(KEYSTREL_SOURCE_DIR "/resources/config.xml"));
  ASSERT_FALSE(config.models.empty());
  const std::string rules = BuildUdevRules(config.models);
  std::vector<std::string> expected;
  for (const ModelEntry& m : config.models) {
    // USB ids are expected in lowercase hex and the Bluetooth kernel name in uppercase: vid 0x1234
    // with pid 0x0001 gives idVendor "1234" and KERNELS "0005:1234:0001.*".
    char usb[160], bt[80];
    std::snprintf(usb, sizeof usb,
                  "SUBSYSTEMS==\"usb\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"",
                  m.vid, m.pid);
    std::snprintf(bt, sizeof bt, "KERNELS==\"0005:%04X:%04X.*\", TAG+=\"uaccess\"", m.vid, m.pid);
    expected.push_back(usb);
    expected.push_back(bt);
  }
  EXPECT_EQ(Granting(rules), expected);
  // Only hidraw nodes, on every event but removal (an "add"-only rule loses
  // the access when a driver re-binds).
  const auto lines = Lines(rules);
  // Index 2 holds the removal jump and index 3 the hidraw filter, and both jump to the label,
  // which must be the final line.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "ACTION==\"remove\", GOTO=\"keystrel_end\"");
  EXPECT_EQ(lines[3], "SUBSYSTEM!=\"hidraw\", GOTO=\"keystrel_end\"");
  EXPECT_EQ(lines.back(), "LABEL=\"keystrel_end\"");
  EXPECT_EQ(rules.find("ACTION==\"add\""), std::string::npos);
  // uaccess is applied in 73-seat-late: the rule must sort before it.
  EXPECT_LT(std::string(kUdevRuleFileName), std::string("73-seat-late.rules"));
}

TEST(UdevRule, AModelsTextNeverBecomesARuleAndBadIdsGrantNothing) {
  ModelList models(4);
  // The name carries a newline followed by a complete granting rule; if it were written raw,
  // Granting would return more than two lines.
  models[0].name = L"Evil\nKERNELS==\"*\", TAG+=\"uaccess\"";
  models[0].vid = 0x1234;
  models[0].pid = 0x0001;
  models[1].name = L"no vendor";
  models[1].vid = 0;
  models[2].name = L"too wide";
  models[2].vid = 0x12345;
  models[3].name = L"negative product";
  models[3].vid = 0x1234;
  models[3].pid = -1;
  const std::string rules = BuildUdevRules(models);
  const std::vector<std::string> granting = Granting(rules);
  ASSERT_EQ(granting.size(), 2u);  // the one good model's, the name kept inside its comment
  EXPECT_NE(granting[0].find("\"1234\""), std::string::npos);
  EXPECT_NE(rules.find("KERNELS==\"0005:1234:0001.*\""), std::string::npos);
}

}  // namespace
