#pragma once

// Shared fixture of the zone and scan list editor model tests: the channel
// models' document, and a language file with the texts and lists these two
// editors read.
#include <string>

#include "channel_models_fixture.h"

namespace dmrcps::test {

class ZoneScanModelsTest : public ChannelModelsTest {
protected:
    void SetUp() override {
        ChannelModelsTest::SetUp();
        writeFile(dir_ / "lists.lng",
                  "[Zone_List]\n0=No.\n1=Zone Name\n"
                  "[Scan_List]\n0=No.\n1=Scan List Name\n"
                  "[CTCSSScanModel]\n0=M0\n1=M1\n2=M2\n3=M3\n"
                  "[ScanTXMode]\n0=Current\n1=Last Active\n2=Designated\n"
                  "[ScanBackStatus]\n0=On\n1=Off\n"
                  "[String]\n"
                  "IDS_NONE=None\n"
                  "IDS_NAME_EXIST=The name exists already\n"
                  "IDS_DCH_ALIAS=CH\n"
                  "IDS_Zone=Zone\n"
                  "IDS_SCANLIST=Scan\n"
                  "IDS_ALIAS=Alias\n"
                  "IDS_SelectedChannel=Selected\n");
        ASSERT_TRUE(lang_.open(dir_ / "lists.lng"));
    }
};

}  // namespace dmrcps::test
