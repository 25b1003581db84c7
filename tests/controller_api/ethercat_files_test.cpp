// The EtherCAT configuration files against a simulated EtherCAT master: the device description
// loader, golden ENI files (checked by xmllint too) and a golden mapping file, and the failures
// that stop a generation.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controller_api/fieldbus/device_table.h"
#include "motionhost/fexs.h"
#include "platform/process.h"
#include "road_fixture.h"

namespace roadtest {
namespace {
namespace MH_TEST_UNIT {  // this file's own, also in a unity build
namespace {

using mh::ctrlapi::g_DeviceTable;
using mh::sim::Reply;
using mh::sim::ScannedSlave;

// Binary mode keeps each \r and \r\n as it stands on disk, which the byte comparisons below depend
// on. A file that cannot be opened yields an empty string, so a missing output shows up as a
// mismatch against the expected text.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. Binary mode again, so the line ends in the literals reach the
// loader unchanged on each platform.
void write_text(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// xmllint's verdict on a file, where the test runs beside it (Linux); elsewhere the golden
// comparison stands alone.
bool xmllint_accepts(const std::filesystem::path& file) {
#if defined(_WIN32)
    static_cast<void>(file);
    return true;
#else
    // Only well-formedness counts here, no schema is applied. Any non-zero exit status counts as a
    // refusal, and that includes a shell that finds no xmllint.
    return std::system(("xmllint --noout " + file.string() + " 2>/dev/null").c_str()) == 0;
#endif
}

// Two devices that differ in what they leave out. The drive's name holds <, &, > and quotes so
// that the ENI test sees them escaped, and its product code 26 must come out as #x1a. The IO
// device has no InputMap0, so its inputs are looked up with map word 0. In a map word the high 16
// bits are the object index and the next 8 bits the sub-index: 0x60FE0120 asks for index 0x60FE,
// sub-index 1.
constexpr char kDevices[] =
    "[Device0]\r\nDeviceNum=2\r\n"
    "[Device1]\r\nDeviceName=Drive <A&B> \"x\"\r\nVendorId=1234\r\nProductCode=26\r\nMaxAxisNum=1\r\n"
    "MaxInput=2\r\nMaxOutput=3\r\nMaxADInput=1\r\nMaxDAOutput=1\r\nInputMap0=0x60FD0020\r\n"
    "OutputMap0=0x60FE0120\r\nADInputMap0=0x70000110\r\nDAOutputMap0=0x70010210\r\n"
    "[Device2]\r\nDeviceName=IO\r\nVendorId=1234\r\nProductCode=27\r\nMaxInput=16\r\n";

// Fixture that gives each test an empty device table, a scratch directory with kDevices written to
// it, and an open connection to a simulated two-axis EtherCAT controller. Tests then shape the bus
// or script single replies before they call a generator.
class EthercatFilesTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        // The table and its loaded flag are process globals that outlive a test. Both must be
        // reset: with the flag left at 1 a generation would skip the device file and work from
        // whatever rows an earlier test left.
        std::memset(g_DeviceTable, 0, sizeof g_DeviceTable);
        mh::ctrlapi::g_bDeviceTableLoaded = 0;
        // Process id plus test name keeps test processes running side by side out of each other's
        // files. The directory is removed first because an aborted run may have left one under the
        // same name.
        dir = std::filesystem::temp_directory_path() /
              ("mh_ecat_" + std::to_string(mh::platform::current_process_id()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        devices = (dir / "devices.ini").string();
        write_text(devices, kDevices);
        auto profile = mh::sim::personas::ethercat();
        // These two axes are the controller's own and become STRUCT_BUS_AXIS_MAP0 and 1 in the
        // mapping files, so the first axis on a slave is number 2.
        profile.persona.axis_count = 2;
        open(profile);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        RoadTest::TearDown();
    }
    // Hands out a reference into the simulator, so a change made through it is what the next
    // request sees, even with the connection already open.
    mh::sim::ControllerFieldbusModel& bus() { return ctl.fieldbus; }

    std::filesystem::path dir;
    // Kept as a string member so that the pointer from c_str() stays valid for each call in a
    // test.
    std::string devices;
};

// Runs the loader over small device files and judges it by the rows left in the table, because the
// return code is 0 for an absent file and an out-of-range DeviceNum as well as for a good file.
TEST_F(EthercatFilesTest, DeviceLoader) {
    struct Case {
        const char* name;
        std::string file;
        // Rows expected in the table. A DeviceNum of 0, -2 or 1025 loads nothing, even though a
        // valid [Device1] follows. A missing section is skipped without leaving a gap, and a
        // vendor and product pair seen before adds no second row.
        int rows;
    } cases[] = {
        {"no devices", "[Device0]\nDeviceNum=0\n[Device1]\nVendorId=1\nProductCode=1\n", 0},
        {"too many", "[Device0]\nDeviceNum=1025\n[Device1]\nVendorId=1\nProductCode=1\n", 0},
        {"negative", "[Device0]\nDeviceNum=-2\n[Device1]\nVendorId=1\nProductCode=1\n", 0},
        {"a missing section", "[Device0]\nDeviceNum=2\n[Device2]\nVendorId=1\nProductCode=1\n", 1},
        {"a pair twice",
         "[Device0]\nDeviceNum=2\n[Device1]\nVendorId=1\nProductCode=1\n"
         "[Device2]\nVendorId=1\nProductCode=1\nDeviceName=second\n",
         1},
        {"no file", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the rows counted below come from this file and not from
        // the one before.
        std::memset(g_DeviceTable, 0, sizeof g_DeviceTable);
        const auto path = dir / "case.ini";
        // An empty text stands for "no file at all", so the previous case's file has to go first.
        std::filesystem::remove(path);
        if (!c.file.empty()) write_text(path, c.file);
        ASSERT_EQ(fexs_load_device_info_list(path.string().c_str()), 0);
        int rows = 0;
        // A row counts as used when either id is non-zero; unused rows are all zero after the
        // memset.
        for (const auto& r : g_DeviceTable) rows += (r.m_nVendorId != 0 || r.m_nProductCode != 0) ? 1 : 0;
        EXPECT_EQ(rows, c.rows);
        // Each one-row case must land in row 0, also when the device came from [Device2]. None of
        // the kept sections has a DeviceName, so the default name shows. For the repeated pair
        // this also proves that the first section wins, as the name "second" is not taken over.
        if (rows == 1) {
            EXPECT_STREQ(g_DeviceTable[0].m_szName, "UnKnown");
        }
    }
    EXPECT_EQ(fexs_load_device_info_list(nullptr), 2);
    // Ten analog maps at most; a relative name is taken from the current directory.
    std::memset(g_DeviceTable, 0, sizeof g_DeviceTable);
    // Twelve maps valued 100 to 111 go in. The count is stored as given, 12, while only the first
    // ten maps are kept; the last of them, slot 9, holds 100 + 9 = 109. Row 1 must remain empty.
    std::string many = "[Device0]\nDeviceNum=1\n[Device1]\nVendorId=7\nProductCode=8\nMaxADInput=12\n";
    for (int k = 0; k < 12; ++k) many += "ADInputMap" + std::to_string(k) + "=" + std::to_string(100 + k) + "\n";
    write_text(dir / "many.ini", many);
    // The current directory belongs to the whole process, so it is saved here and put back once
    // the relative name has been loaded. TearDown also has to delete this directory later.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    ASSERT_EQ(fexs_load_device_info_list("many.ini"), 0);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(g_DeviceTable[0].m_nMaxADInput, 12);
    EXPECT_EQ(g_DeviceTable[0].m_anADInputMap[9], 109);
    EXPECT_EQ(g_DeviceTable[1].m_nVendorId, 0);
}

constexpr char kEniHead[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<Config>\r  <Info>\r    <EniFileName>ENI/eni.xml</EniFileName>\r"
    "    <FileFormatVersion>1.1</FileFormatVersion>\r  </Info>\r  <Master Name=\"Class-A Master\">\r"
    "    <CycleTime>1000</CycleTime>\r"
    "    <Dc Mode=\"BusShift\" SyncWindowMonitoring=\"1\" SystemTime64Bit=\"0\" />\r  </Master> \r  <Slaves>\r";

TEST_F(EthercatFilesTest, EniFile) {
    // Each slave is vendor id, product code, revision and raw address. Raw addresses 0, 1 and 2
    // become 1000, 1001 and 1002 in the file. The middle slave is not in the device file, and the
    // ENI file still lists it, under the name UnKnown; the mapping file leaves such a slave out.
    bus().set_slaves({{1234, 26, 0x10000, 0}, {99, 5, 1, 1}, {1234, 26, 0x10000, 2}});
    const auto eni = dir / "eni.xml";
    ASSERT_EQ(fexs_generate_eni_config_file(kConn, devices.c_str(), eni.string().c_str()), 0);
    // Lines end in a lone \r, which XML accepts as a line break. The vendor id is decimal, product
    // code and revision are hexadecimal with "#x". PreviousPort depends on the slave's own
    // address: 1000 and 1001 have none, 1002 names 1002 - 1 = 1001.
    const std::string golden =
        std::string(kEniHead) +
        "\t<Slave Name=\"Slave_1000 [Drive &lt;A&amp;B&gt; &quot;x&quot;]\" PhysAddr=\"1000\">\r"
        "      <Description>\r        <VendorId>1234</VendorId>\r        <ProductCode>#x1a</ProductCode>\r"
        "        <RevisionNo>#x10000</RevisionNo>\r      </Description>\r    </Slave>\r"
        "\t<Slave Name=\"Slave_1001 [UnKnown]\" PhysAddr=\"1001\">\r"
        "      <Description>\r        <VendorId>99</VendorId>\r        <ProductCode>#x5</ProductCode>\r"
        "        <RevisionNo>#x1</RevisionNo>\r      </Description>\r    </Slave>\r"
        "\t<Slave Name=\"Slave_1002 [Drive &lt;A&amp;B&gt; &quot;x&quot;]\" PhysAddr=\"1002\">\r"
        "      <Description>\r        <VendorId>1234</VendorId>\r        <ProductCode>#x1a</ProductCode>\r"
        "        <RevisionNo>#x10000</RevisionNo>\r      </Description>\r"
        "\t  <PreviousPort>\r        <PhysAddr>1001</PhysAddr>\r        <Port>B</Port>\r\t  </PreviousPort>\r"
        "    </Slave>\r"
        "\t</Slaves>\r</Config>";
    EXPECT_EQ(read_text(eni), golden);
    EXPECT_TRUE(xmllint_accepts(eni));
    // An empty bus: the head and the closing tags.
    bus().set_slaves({});
    ASSERT_EQ(fexs_generate_eni_config_file(kConn, devices.c_str(), eni.string().c_str()), 0);
    // Equality with this shorter text also shows that a second generation replaces the earlier
    // file and leaves no tail of it behind.
    EXPECT_EQ(read_text(eni), std::string(kEniHead) + "\t</Slaves>\r</Config>");
    EXPECT_TRUE(xmllint_accepts(eni));
}

// Each way to fail has its own result: 2 for no device file name, 0xFFFF for no output name,
// 0xFFFE for an output that cannot be created, 18 for a short reply, and a controller's error
// status passed through unchanged. Unlike here, the mapping generator accepts a null device file
// name.
TEST_F(EthercatFilesTest, EniFailures) {
    const auto eni = dir / "eni.xml";
    EXPECT_EQ(fexs_generate_eni_config_file(kConn, nullptr, eni.string().c_str()), 2);
    EXPECT_EQ(fexs_generate_eni_config_file(kConn, devices.c_str(), nullptr), 0xFFFF);
    // The directory "no" is never created, so the output file cannot be opened.
    EXPECT_EQ(fexs_generate_eni_config_file(kConn, devices.c_str(), (dir / "no" / "eni.xml").string().c_str()), 0xFFFE);
    ctl.sim.script(1037, Reply::status(5));
    EXPECT_EQ(fexs_generate_eni_config_file(kConn, devices.c_str(), eni.string().c_str()), 5);
    EXPECT_FALSE(std::filesystem::exists(eni));
    // More slaves announced than records carried: a short scan, no file.
    ctl.sim.script(1037, Reply::ok(cat({le(5, 2), Bytes(24, 0)})));
    EXPECT_EQ(fexs_generate_eni_config_file(kConn, devices.c_str(), eni.string().c_str()), 18);
    EXPECT_FALSE(std::filesystem::exists(eni));
}

TEST_F(EthercatFilesTest, MappingFile) {
    // A known drive, an unknown slave and a known IO module, in that order, so that the numbering
    // has to carry on across the skipped slave.
    bus().set_slaves({{1234, 26, 1, 0}, {99, 5, 1, 1}, {1234, 27, 1, 2}});
    // Parameter 70 holds the controller's own input count, here 4, and parameter 71 its output
    // count, here 2. With one analog channel each way, these make up the sections that come before
    // those of the slaves.
    ctl.params.set_value(70, 0, le(4, 4));
    ctl.params.set_value(71, 0, le(2, 4));
    bus().set_analog_counts(0, 1, 1);
    const auto map = dir / "map.ini";
    ASSERT_EQ(fexs_generate_ecat_config_file(kConn, devices.c_str(), nullptr, map.string().c_str()), 0);
    const std::string text = read_text(map);
    // The controller's own sections carry ft=3 and sa=0, those of slaves ft=1 and the station
    // address. Numbers run on per kind: outputs 0 and 1 are the controller's, 2 to 4 the drive's.
    // Hence ta = 2 + 1 = 3 and ti = 2 + 3 = 5, while ts = 3 counts the unknown slave too. The
    // counters are written late but belong to the first section, so they appear at the top.
    const std::string golden =
        "[STRUCT_ETC_MAP]\r\nfw=0\r\nts=3\r\ntri=0\r\ntro=0\r\n"
        // The counters after the last known slave; "ti" keeps its second value, the output sections.
        "ta=3\r\nti=5\r\ntai=2\r\ntao=2\r\n"
        "[STRUCT_BUS_AXIS_MAP0]\r\naib=0\r\nft=3\r\nfc=0\r\nsa=0\r\nssa=0\r\n"
        "[STRUCT_BUS_AXIS_MAP1]\r\naib=1\r\nft=3\r\nfc=0\r\nsa=0\r\nssa=0\r\n"
        "[STRUCT_BUS_OUTIO_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=0\r\n"
        "[STRUCT_BUS_OUTIO_MAP1]\r\niib=1\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=1\r\n"
        "[STRUCT_BUS_INIO_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=0\r\n"
        "[STRUCT_BUS_INIO_MAP1]\r\niib=1\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=1\r\n"
        "[STRUCT_BUS_INIO_MAP2]\r\niib=2\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=2\r\n"
        "[STRUCT_BUS_INIO_MAP3]\r\niib=3\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=3\r\n"
        "[STRUCT_BUS_DAC_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=0\r\n"
        "[STRUCT_BUS_ADC_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=0\r\n"
        "[STRUCT_BUS_AXIS_MAP2]\r\naib=2\r\nft=1\r\nfc=2\r\nsa=1000\r\nssa=0\r\n"
        "[STRUCT_BUS_OUTIO_MAP2]\r\niib=2\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1000\r\no=16001\r\n"
        "[STRUCT_BUS_OUTIO_MAP3]\r\niib=3\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1000\r\no=16002\r\n"
        "[STRUCT_BUS_OUTIO_MAP4]\r\niib=4\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1000\r\no=16003\r\n"
        "[STRUCT_BUS_INIO_MAP4]\r\niib=4\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1000\r\no=16008\r\n"
        "[STRUCT_BUS_INIO_MAP5]\r\niib=5\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1000\r\no=16009\r\n"
        "[STRUCT_BUS_DAC_MAP1]\r\naib=1\r\nft=1\r\nfc=2\r\nat=0\r\nsa=1000\r\no=16002\r\n"
        "[STRUCT_BUS_ADC_MAP1]\r\naib=1\r\nft=1\r\nfc=2\r\nat=1\r\nsa=1000\r\no=16009\r\n";
    // Only the head is compared in full. The IO module's 16 inputs are sampled through the last
    // one: number 4 + 2 + 15 = 21 at offset 16040 + 15 = 16055.
    EXPECT_EQ(text.substr(0, golden.size()), golden) << text;
    // The IO slave at 1002 (16 inputs from 1002 * 16 + 8) follows.
    EXPECT_NE(text.find("[STRUCT_BUS_INIO_MAP21]\r\niib=21\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1002\r\no=16055\r\n"),
              std::string::npos);
    // The unknown slave has no section of any kind, although ts counts it.
    EXPECT_EQ(text.find("sa=1001"), std::string::npos);
}

// The whole mapping file from hand-laid replies: a scan whose records carry distinct values in
// every field, bit offsets answered per object (one above the signed range, one negative as i32),
// and counts that differ for inputs and outputs, so that each counter shows where it is read.
class EthercatMapGolden : public EthercatFilesTest {
protected:
    // One scan record of 24 bytes, little-endian. The arguments set the vendor, product and
    // address fields; the others are patterns of the fill byte, different in each field, so a
    // value read from the wrong place shows in the output. The fourth field is the revision: fill
    // 0x11 gives 0x22222222 in the ENI test.
    static Bytes record(uint32_t vendor, uint32_t product, uint16_t phys, uint8_t fill) {
        return cat({le(0x01010101u * fill, 4), le(vendor, 4), le(product, 4), le(0x02020202u * fill, 4),
                    le(0x03030303u * fill, 4), le(phys, 2), le(0x0404u * fill, 2)});
    }
    // Lays the replies for one whole generation: the scan, the axis count, the input and output
    // counts, the analog counts and the bit offsets. It is called again before each further
    // mapping generation.
    void script_controller() {
        // Raw address 7 becomes station 1007, while 1001 and 1500 are above 1000 and stay as they
        // are.
        ctl.sim.script(1037,
                       Reply::ok(cat({le(3, 2), record(1234, 26, 7, 0x11), record(0x0A0B0C0D, 0x01020304, 1001, 0x22),
                                      record(1234, 27, 1500, 0x33)})));
        ctl.sim.script(76, Reply::ok({2}));
        // Any parameter other than 70 and 71 is answered with status 99, so a read the test does
        // not expect shows in the generation's result.
        ctl.sim.on_command(1, [](const Request& r) {
            const uint16_t id = le16(r.args(), 0);
            return id == 70 ? Reply::ok(le(3, 4)) : id == 71 ? Reply::ok(le(2, 4)) : Reply::status(99);
        });
        // One analog input and two analog outputs: unequal, so that a swap of the two would change
        // the golden file.
        ctl.sim.script(228, Reply::ok({1, 2}));
        // port, node, index, sub-index, type -> offset
        ctl.sim.on_command(1080, [](const Request& r) {
            const Bytes a(r.args().begin(), r.args().end());
            // The full argument bytes must match a row, or the query gets status 98. The first
            // row, all zero after the port, is the probe made before anything is written. Type 1
            // goes with outputs and analog outputs, type 0 with inputs and analog inputs.
            const struct {
                Bytes args;
                uint32_t offset;
            } offsets[] = {
                {cat({le(2, 2), le(0, 2), le(0, 2), le(0, 2), le(0, 2)}), 77},
                {cat({le(2, 2), le(1007, 2), le(0x7010, 2), le(1, 2), le(1, 2)}), 74565},
                {cat({le(2, 2), le(1007, 2), le(0x60FD, 2), le(0, 2), le(0, 2)}), 300},
                {cat({le(2, 2), le(1007, 2), le(0x7020, 2), le(3, 2), le(1, 2)}), 0x7FFFFFFF},
                {cat({le(2, 2), le(1007, 2), le(0x6001, 2), le(1, 2), le(0, 2)}), 400},
                {cat({le(2, 2), le(1007, 2), le(0x6001, 2), le(2, 2), le(0, 2)}), 0xFFFFFFF0},
                {cat({le(2, 2), le(1500, 2), le(0x7000, 2), le(1, 2), le(1, 2)}), 500},
                {cat({le(2, 2), le(1500, 2), le(0x6000, 2), le(2, 2), le(0, 2)}), 600},
            };
            for (const auto& o : offsets)
                if (o.args == a) return Reply::ok(le(o.offset, 4));
            return Reply::status(98);
        });
    }
    // Servo: 2 axes, 1 input, 3 outputs, 2 AD, 1 DA; IO: 3 inputs, 1 output. Map words in decimal
    // (0x60FD0020, 0x70100108, 0x60010110, 0x60010210, 0x70200310; 0x60000201, 0x70000101).
    std::string write_devices() {
        const auto path = dir / "golden_devices.ini";
        write_text(path,
                   "[Device0]\r\nDeviceNum=2\r\n"
                   "[Device1]\r\nDeviceName=Servo\r\nVendorId=1234\r\nProductCode=26\r\nMaxAxisNum=2\r\nMaxInput=1\r\n"
                   "MaxOutput=3\r\nMaxADInput=2\r\nMaxDAOutput=1\r\nInputMap0=1627193376\r\nOutputMap0=1880097032\r\n"
                   "ADInputMap0=1610678544\r\nADInputMap1=1610678800\r\nDAOutputMap0=1881146128\r\n"
                   "[Device2]\r\nDeviceName=IO\r\nVendorId=1234\r\nProductCode=27\r\nMaxInput=3\r\nMaxOutput=1\r\n"
                   "InputMap0=1610613249\r\nOutputMap0=1879048449\r\n");
        return path.string();
    }
};

// Axes 2, inputs I0 3, outputs O0 2, AD0 1, DA0 2; the Servo at raw address 7 (station 1007), an
// unknown slave at 1001 (left out), the IO module at 1500.
constexpr char kGoldenMap[] =
    "[STRUCT_ETC_MAP]\r\nfw=0\r\nts=3\r\ntri=0\r\ntro=0\r\nta=4\r\nti=6\r\ntai=3\r\ntao=3\r\n"
    "[STRUCT_BUS_AXIS_MAP0]\r\naib=0\r\nft=3\r\nfc=0\r\nsa=0\r\nssa=0\r\n"
    "[STRUCT_BUS_AXIS_MAP1]\r\naib=1\r\nft=3\r\nfc=0\r\nsa=0\r\nssa=0\r\n"
    "[STRUCT_BUS_OUTIO_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=0\r\n"
    "[STRUCT_BUS_OUTIO_MAP1]\r\niib=1\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=1\r\n"
    "[STRUCT_BUS_INIO_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=0\r\n"
    "[STRUCT_BUS_INIO_MAP1]\r\niib=1\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=1\r\n"
    "[STRUCT_BUS_INIO_MAP2]\r\niib=2\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=2\r\n"
    "[STRUCT_BUS_DAC_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=0\r\n"
    "[STRUCT_BUS_DAC_MAP1]\r\niib=1\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=1\r\n"
    "[STRUCT_BUS_ADC_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=0\r\n"
    "[STRUCT_BUS_AXIS_MAP2]\r\naib=2\r\nft=1\r\nfc=2\r\nsa=1007\r\nssa=0\r\n"
    "[STRUCT_BUS_AXIS_MAP3]\r\naib=3\r\nft=1\r\nfc=2\r\nsa=1007\r\nssa=1\r\n"
    "[STRUCT_BUS_OUTIO_MAP2]\r\niib=2\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1007\r\no=74565\r\n"
    "[STRUCT_BUS_OUTIO_MAP3]\r\niib=3\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1007\r\no=74566\r\n"
    "[STRUCT_BUS_OUTIO_MAP4]\r\niib=4\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1007\r\no=74567\r\n"
    "[STRUCT_BUS_INIO_MAP3]\r\niib=3\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1007\r\no=300\r\n"
    "[STRUCT_BUS_DAC_MAP2]\r\naib=2\r\nft=1\r\nfc=2\r\nat=0\r\nsa=1007\r\no=2147483647\r\n"
    "[STRUCT_BUS_ADC_MAP1]\r\naib=1\r\nft=1\r\nfc=2\r\nat=1\r\nsa=1007\r\no=400\r\n"
    "[STRUCT_BUS_ADC_MAP2]\r\naib=2\r\nft=1\r\nfc=2\r\nat=1\r\nsa=1007\r\no=-15\r\n"
    "[STRUCT_BUS_OUTIO_MAP5]\r\niib=5\r\nft=1\r\nfc=2\r\nit=0\r\nsa=1500\r\no=500\r\n"
    "[STRUCT_BUS_INIO_MAP4]\r\niib=4\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1500\r\no=600\r\n"
    "[STRUCT_BUS_INIO_MAP5]\r\niib=5\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1500\r\no=601\r\n"
    "[STRUCT_BUS_INIO_MAP6]\r\niib=6\r\nft=1\r\nfc=2\r\nit=1\r\nsa=1500\r\no=602\r\n";

TEST_F(EthercatMapGolden, WholeFileByteForByte) {
    const std::string device_file = write_devices();
    script_controller();
    const auto map = dir / "map.ini";
    ASSERT_EQ(fexs_generate_ecat_config_file(kConn, device_file.c_str(), nullptr, map.string().c_str()), 0);
    // Digital points share one queried offset and count up from it: 74565, 74566, 74567. Each
    // analog channel has its own query, and its channel number is still added: the second analog
    // input gets 0xFFFFFFF0, which is -16 as i32, and is written as -16 + 1 = -15. The analog
    // output at 0x7FFFFFFF is channel 0 and stays at the largest i32.
    EXPECT_EQ(read_text(map), kGoldenMap);
    // The scan request carries nothing but the port number, 2, as a 16-bit value.
    EXPECT_EQ(last_args(ctl.sim, 1037), le(2, 2));
    // One probe, five queries for the Servo (outputs, inputs, one analog output, two analog
    // inputs) and two for the IO module. The unknown slave causes none.
    EXPECT_EQ(ctl.sim.requests_for(1080).size(), 8u);

    // Over a file that holds keys of its own: every written key takes its line in place (the
    // second "ti" too), the rest stays.
    write_text(map, "[Other]\r\nk=v\r\n[STRUCT_ETC_MAP]\r\nti=1\r\nkeep=8\r\n");
    script_controller();
    ASSERT_EQ(fexs_generate_ecat_config_file(kConn, device_file.c_str(), nullptr, map.string().c_str()), 0);
    const std::string golden = kGoldenMap;
    // The first section exactly as a fresh file has it. Only its length is used, to cut it off the
    // golden text; the sections after it are the same in both runs.
    const std::string own_keys =
        "[STRUCT_ETC_MAP]\r\nfw=0\r\nts=3\r\ntri=0\r\ntro=0\r\nta=4\r\nti=6\r\ntai=3\r\ntao=3\r\n";
    // "ti" keeps its old line and takes the new value, keys that were not there go to the end of
    // their section after "keep", and new sections follow at the end of the file.
    EXPECT_EQ(read_text(map),
              "[Other]\r\nk=v\r\n[STRUCT_ETC_MAP]\r\nti=6\r\nkeep=8\r\nfw=0\r\nts=3\r\ntri=0\r\ntro=0\r\n"
              "ta=4\r\ntai=3\r\ntao=3\r\n" +
                  golden.substr(own_keys.size()));
}

// The ENI file from a hand-laid scan: a vendor id above the signed range is written as its signed
// value ("%d"), product code and revision in lower-case hexadecimal, raw addresses 1000 and 1001
// as 2000 and 1001.
TEST_F(EthercatMapGolden, EniFromHandLaidScan) {
    const std::string device_file = write_devices();
    // The three addresses probe the address rule: 1000 is the highest raw value seen to be raised
    // by 1000, 1001 stays, and 0xFFFF stays at the top of the 16-bit range.
    ctl.sim.script(1037, Reply::ok(cat({le(3, 2), record(0x80000001u, 0xABCDEF12u, 1000, 0x11),
                                        record(1234, 27, 1001, 0x22), record(1234, 26, 0xFFFF, 0x33)})));
    const auto eni = dir / "eni.xml";
    ASSERT_EQ(fexs_generate_eni_config_file(kConn, device_file.c_str(), eni.string().c_str()), 0);
    EXPECT_EQ(last_args(ctl.sim, 1037), le(2, 2));
    // PreviousPort is worked out from the address alone. The first slave, at 2000, names 1999
    // although the scan has no such station; the second, at 1001, has none; the third, at 65535,
    // names 65534.
    const std::string golden =
        std::string(kEniHead) +
        "\t<Slave Name=\"Slave_2000 [UnKnown]\" PhysAddr=\"2000\">\r"
        "      <Description>\r        <VendorId>-2147483647</VendorId>\r        <ProductCode>#xabcdef12</ProductCode>\r"
        "        <RevisionNo>#x22222222</RevisionNo>\r      </Description>\r"
        "\t  <PreviousPort>\r        <PhysAddr>1999</PhysAddr>\r        <Port>B</Port>\r\t  </PreviousPort>\r"
        "    </Slave>\r"
        "\t<Slave Name=\"Slave_1001 [IO]\" PhysAddr=\"1001\">\r"
        "      <Description>\r        <VendorId>1234</VendorId>\r        <ProductCode>#x1b</ProductCode>\r"
        "        <RevisionNo>#x44444444</RevisionNo>\r      </Description>\r    </Slave>\r"
        "\t<Slave Name=\"Slave_65535 [Servo]\" PhysAddr=\"65535\">\r"
        "      <Description>\r        <VendorId>1234</VendorId>\r        <ProductCode>#x1a</ProductCode>\r"
        "        <RevisionNo>#x66666666</RevisionNo>\r      </Description>\r"
        "\t  <PreviousPort>\r        <PhysAddr>65534</PhysAddr>\r        <Port>B</Port>\r\t  </PreviousPort>\r"
        "    </Slave>\r"
        "\t</Slaves>\r</Config>";
    EXPECT_EQ(read_text(eni), golden);
}

TEST_F(EthercatFilesTest, MappingFailuresAndTheLoadedTable) {
    bus().set_slaves({{1234, 26, 1, 0}});
    const auto map = dir / "map.ini";
    // A missing output name gives 2 here, where the ENI generator gives 0xFFFF.
    EXPECT_EQ(fexs_generate_ecat_config_file(kConn, devices.c_str(), nullptr, nullptr), 2);
    // A failing output-count read stops the generation; what came before stays.
    ctl.sim.on_command(1, [](const Request& r) {
        const auto a = r.args();
        if (le16(a, 0) == 71) return Reply::status(5);
        return Reply::ok(le(4, 4));
    });
    EXPECT_EQ(fexs_generate_ecat_config_file(kConn, devices.c_str(), nullptr, map.string().c_str()), 5);
    // Sections go to disk as the generation proceeds, so a failure midway leaves a readable but
    // incomplete file. The return code, not the file's existence, tells whether the mapping is
    // complete.
    const std::string partial = read_text(map);
    EXPECT_NE(partial.find("[STRUCT_BUS_AXIS_MAP1]"), std::string::npos);
    EXPECT_EQ(partial.find("STRUCT_BUS_OUTIO_MAP"), std::string::npos);
    // The table was loaded by the first generation: another device file is not read.
    EXPECT_EQ(g_DeviceTable[0].m_nProductCode, 26);
    write_text(dir / "other.ini", "[Device0]\nDeviceNum=1\n[Device1]\nVendorId=5\nProductCode=6\n");
    // Meant for the mapping generation further down. The ENI generation in between returns 0 with
    // this reply in place.
    ctl.sim.script(1080, Reply::status(6));
    EXPECT_EQ(
        fexs_generate_eni_config_file(kConn, (dir / "other.ini").string().c_str(), (dir / "e.xml").string().c_str()),
        0);
    // The two devices of the first file fill rows 0 and 1; row 2, the next free one, stays empty
    // because other.ini was not read.
    EXPECT_EQ(g_DeviceTable[2].m_nVendorId, 0);
    // A failed probe stops before anything is written.
    std::filesystem::remove(map);
    // The handler for parameter 71 still answers status 5, so a result of 6 also shows that the
    // probe comes before the output count is read.
    EXPECT_EQ(fexs_generate_ecat_config_file(kConn, devices.c_str(), nullptr, map.string().c_str()), 6);
    EXPECT_FALSE(std::filesystem::exists(map));
    // An unwritable mapping file.
    ctl.sim.on_command(1, [](const Request&) { return Reply::ok(le(0, 4)); });
    // devices.ini is a plain file, so no path below it can be created.
    EXPECT_EQ(fexs_generate_ecat_config_file(kConn, devices.c_str(), nullptr,
                                             (dir / "devices.ini" / "m.ini").string().c_str()),
              0xFFFE);
}

// No description file: the first generation loads nothing (as from a file that cannot be read)
// and counts as the load, so a later one with a file does not read it; slaves not in the table
// are left out. Once the table is loaded a generation needs no file.
TEST_F(EthercatFilesTest, MappingWithoutADeviceFile) {
    bus().set_slaves({{1234, 26, 1, 0}});
    ctl.params.set_value(70, 0, le(1, 4));
    ctl.params.set_value(71, 0, le(1, 4));
    bus().set_analog_counts(0, 0, 0);
    const auto map = dir / "map.ini";
    ASSERT_EQ(fexs_generate_ecat_config_file(kConn, nullptr, nullptr, map.string().c_str()), 0);
    EXPECT_EQ(mh::ctrlapi::g_bDeviceTableLoaded.load(), 1);
    // ts counts the scanned slave, but ta, ti, tai and tao are absent: they are written only once
    // a slave is found in the table, and here the table is empty.
    const std::string own =
        "[STRUCT_ETC_MAP]\r\nfw=0\r\nts=1\r\ntri=0\r\ntro=0\r\n"
        "[STRUCT_BUS_AXIS_MAP0]\r\naib=0\r\nft=3\r\nfc=0\r\nsa=0\r\nssa=0\r\n"
        "[STRUCT_BUS_AXIS_MAP1]\r\naib=1\r\nft=3\r\nfc=0\r\nsa=0\r\nssa=0\r\n"
        "[STRUCT_BUS_OUTIO_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=0\r\nsa=0\r\no=0\r\n"
        "[STRUCT_BUS_INIO_MAP0]\r\niib=0\r\nft=3\r\nfc=0\r\nit=1\r\nsa=0\r\no=0\r\n";
    EXPECT_EQ(read_text(map), own);
    // Removed so that the next comparison sees only what the second generation wrote.
    std::filesystem::remove(map);
    ASSERT_EQ(fexs_generate_ecat_config_file(kConn, devices.c_str(), nullptr, map.string().c_str()), 0);
    EXPECT_EQ(read_text(map), own);
    EXPECT_EQ(g_DeviceTable[0].m_nVendorId, 0);

    // Loaded with a file after a new open: then no file is needed.
    mh::ctrlapi::g_bDeviceTableLoaded = 0;
    // The direct load fills the table while the test itself sets the flag, which is all the next
    // generation looks at to decide that no file is needed.
    ASSERT_EQ(fexs_load_device_info_list(devices.c_str()), 0);
    mh::ctrlapi::g_bDeviceTableLoaded = 1;
    std::filesystem::remove(map);
    ASSERT_EQ(fexs_generate_ecat_config_file(kConn, nullptr, nullptr, map.string().c_str()), 0);
    EXPECT_NE(read_text(map).find("[STRUCT_BUS_AXIS_MAP2]\r\naib=2\r\nft=1\r\nfc=2\r\nsa=1000\r\nssa=0\r\n"),
              std::string::npos);
    // A file name too long to be a path is still refused.
    const std::string long_name(5000, 'd');
    // The name is checked even though the table is loaded and the file would not be read.
    EXPECT_EQ(fexs_generate_ecat_config_file(kConn, long_name.c_str(), nullptr, map.string().c_str()), 2);
}

// Makes five calls under changing log modes and compares the captured lines at the end, so each
// call's logging is judged by its place in that list or its absence.
TEST_F(EthercatFilesTest, BitOffsetQueryAndItsLogLine) {
    mh::link::g_nCtrlLogMode = 1;
    DebugCapture log;
    int32_t offset = 0;
    ASSERT_EQ(fexs_get_pdo_bitoffset(kConn, 2, 1001, 0x7000, 1, 1, &offset), 0);
    // The simulator's offset here is 1001 * 16 + 1 = 16017. Later calls that fail must leave this
    // value in the variable.
    EXPECT_EQ(offset, 16017);
    EXPECT_EQ(last_args(ctl.sim, 1080), cat({le(2, 2), le(1001, 2), le(0x7000, 2), le(1, 2), le(1, 2)}));
    // A refused number is logged like any failure, in mode 0 too, and stores nothing.
    EXPECT_EQ(fexs_get_pdo_bitoffset(255, 2, 1001, 0x7000, 1, 1, nullptr), 9);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // The refused call does not touch the offset, so its log line prints the caller's old value,
    // 16017. With the null pointer above the line prints 0.
    EXPECT_EQ(fexs_get_pdo_bitoffset(400, 3, 4, 5, 6, 0, &offset), 9);
    EXPECT_EQ(offset, 16017);
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogNothing;
    EXPECT_EQ(fexs_get_pdo_bitoffset(255, 2, 1001, 0x7000, 1, 1, nullptr), 9);
    // A reply short of the u32 offset: 18 with the offset as it was.
    ctl.sim.script(1080, Reply::ok({0x01, 0x02, 0x03}));
    EXPECT_EQ(fexs_get_pdo_bitoffset(kConn, 2, 1001, 0x7000, 1, 1, &offset), 18);
    EXPECT_EQ(offset, 16017);
    // The mode is a global that outlasts the test, so it is set back before the final check.
    mh::link::g_nCtrlLogMode = mh::link::kCtrlLogFailures;
    // Three lines for five calls: the success in mode 1 and the two refusals. The last two calls
    // failed while logging was off and left no line. Index 28672 is 0x7000 in decimal.
    EXPECT_EQ(log.calls(), (std::vector<std::string>{"fexs_get_pdo_bitoffset:ConnectNo:5,PortNum:2, NodeId:1001, "
                                                     "Index:28672, SubIndex:1, PdoType:1, BitOffset:16017,return:0\r\n",
                                                     "fexs_get_pdo_bitoffset:ConnectNo:255,PortNum:2, NodeId:1001, "
                                                     "Index:28672, SubIndex:1, PdoType:1, BitOffset:0,return:9\r\n",
                                                     "fexs_get_pdo_bitoffset:ConnectNo:400,PortNum:3, NodeId:4, "
                                                     "Index:5, SubIndex:6, PdoType:0, BitOffset:16017,return:9\r\n"}));
}

}  // namespace
}  // namespace MH_TEST_UNIT
}  // namespace
}  // namespace roadtest
