// cardconv's command line: what each form asks for, and the usage error of each mistake.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cli::Command;
using cli::Invocation;
using cli::ParseCommandLine;
using cli::UsageError;
using Args = std::vector<std::string>;

// Each case lists the arguments and a part of the usage error they must produce, so the message
// names the mistake and lists the choices.
struct ErrorCase {
    Args args;
    std::string says;  // a part of the error's text
};

TEST(ParseCommandLine, NamesWhatIsWrongAndTheChoices) {
    const ErrorCase cases[] = {
        {{},
         "no command given (choose from convert, batch, info, check, export, import, delete, "
         "restore, device-read, device-write, help)"},
        {{"frobnicate"}, "unknown command 'frobnicate' (choose from convert,"},
        {{"convert", "a.gme"},
         "convert needs --to FMT (choose from bleem, mcd, raw, vgs, mem, dexdrive, gme, mcr, srm, "
         "vmp, psp)"},
        {{"convert", "--to", "floppy", "a.gme"}, "unknown format 'floppy' (choose from bleem,"},
        {{"convert", "--to=floppy", "a.gme"}, "unknown format 'floppy'"},
        {{"convert", "--to"}, "option '--to' needs a format"},
        {{"convert", "--to", "mcd", "--to", "gme", "a"}, "option '--to' given twice"},
        {{"convert", "--from", "gme", "--to", "dexdrive", "a"},
         "source and target format are the same"},
        {{"convert", "--to", "mcd"}, "convert needs at least one SOURCE"},
        {{"convert", "-o", "out", "a.gme"},
         "convert needs --to FMT (choose from bleem, mcd, raw, vgs, mem, dexdrive, gme, mcr, srm, "
         "vmp, psp) or -o OUTPUT with a card file's extension"},
        {{"convert", "--to", "gme", "-o", "out.MEM", "a.mcd"},
         "-o out.MEM names a vgs file, and --to a dexdrive file"},
        {{"convert", "--to", "mcd", "-o", "x.mcd", "a.gme", "b.gme"},
         "-o names the output of one SOURCE, and 2 were given"},
        {{"convert", "--to", "mcd", "-o"}, "option '-o' needs an OUTPUT path"},
        {{"convert", "--to", "mcd", "--json", "a"},
         "unknown option '--json' for convert (its "
         "options: --from, --to, -o/--output, -f/--force)"},
        {{"batch", "--to", "mcd", "-o", "x", "dir/"}, "unknown option '-o' for batch"},
        {{"batch", "--to", "mcd"}, "batch takes one PATH"},
        {{"batch", "--to", "mcd", "a/", "b/"}, "batch takes one PATH"},
        {{"info"}, "info needs at least one FILE"},
        {{"check", "--to", "mcd", "a"}, "unknown option '--to' for check (its options: none)"},
        {{"info", "--verbose", "a"}, "unknown option '--verbose' for info (its options: --json)"},
        {{"export"}, "export needs a CARD"},
        {{"export", "--as", "mcd", "card.mcd"},
         "unknown save format 'mcd' (choose from mcs, ps1, psx, mcb, mcx, pda, psv, raw)"},
        {{"export", "--as"}, "option '--as' needs a save format (choose from mcs,"},
        {{"export", "--as=psv", "--as=mcs", "card.mcd"}, "option '--as' given twice"},
        {{"export", "-d"}, "option '-d' needs a DIR path"},
        {{"export", "--replace", "card.mcd"},
         "unknown option '--replace' for export (its "
         "options: --as, -d/--directory)"},
        {{"import", "card.mcd"}, "import needs a CARD and at least one SAVE"},
        {{"import", "--as", "psv", "card.mcd", "a.psv"}, "unknown option '--as' for import"},
        {{"import", "--replace=yes", "card.mcd", "a.psv"}, "unknown option '--replace=yes'"},
        {{"delete", "card.mcd"}, "delete needs a CARD and at least one SLOT"},
        {{"restore", "", "3"}, "restore needs a CARD and at least one SLOT"},
        {{"device-read", "--reader", "zip", "--port", "p", "-o", "a.mcd"},
         "unknown reader 'zip' (choose from memcarduino, ps1cardlink, dexdrive)"},
        {{"device-read", "--reader"}, "option '--reader' needs a reader (choose from memcarduino,"},
        {{"device-read", "--port", "p", "-o", "a.mcd"}, "device-read needs --reader NAME"},
        {{"device-read", "--reader", "dexdrive", "-o", "a.mcd"}, "device-read needs --port PORT"},
        {{"device-read", "--reader", "dexdrive", "--port", "p"},
         "device-read needs --output OUTPUT"},
        {{"device-read", "--reader", "dexdrive", "--reader", "dexdrive", "--port", "p", "-o", "a"},
         "option '--reader' given twice"},
        {{"device-read", "--reader", "ps1cardlink", "--port=", "-o", "a.mcd"},
         "option '--port' needs a PORT (a serial device, or tcp:HOST:PORT)"},
        {{"device-read", "--reader", "ps1cardlink", "--port", "tcp:host", "-o", "a.mcd"},
         "bad port 'tcp:host' (a serial device, or tcp:HOST:PORT with a port number 1-65535)"},
        {{"device-read", "--reader", "ps1cardlink", "--port", "tcp:host:65536", "-o", "a.mcd"},
         "bad port 'tcp:host:65536'"},
        {{"device-read", "--reader", "ps1cardlink", "--port", "p", "--slot", "3", "-o", "a.mcd"},
         "option '--slot' takes 1 or 2, not '3'"},
        {{"device-read", "--reader", "ps1cardlink", "--port", "p", "--slot=0", "-o", "a.mcd"},
         "option '--slot' takes 1 or 2, not '0'"},
        {{"device-write", "--reader", "ps1cardlink", "--port", "p", "--slot", "02", "a.mcd"},
         "option '--slot' takes 1 or 2, not '02'"},
        {{"device-read", "--reader", "ps1cardlink", "--port", "p", "--slot"},
         "option '--slot' needs a slot (1 or 2)"},
        // Whichever comes first on the line.
        {{"device-write", "--slot", "1", "--port", "p", "--reader", "memcarduino", "a.mcd"},
         "a memcarduino holds one card: --slot is for ps1cardlink"},
        {{"device-read", "--reader", "dexdrive", "--slot", "2", "--port", "p", "-o", "a.mcd"},
         "a dexdrive holds one card: --slot is for ps1cardlink"},
        {{"device-read", "--reader", "dexdrive", "--port", "tcp:localhost:9000", "-o", "a.mcd"},
         "a dexdrive is reached through a serial port: tcp:HOST:PORT is for ps1cardlink"},
        {{"device-read", "--reader", "dexdrive", "--port", "p", "-o", "a.mcd", "b.mcd"},
         "unexpected argument 'b.mcd' for device-read (its options: --reader, --port, --slot, "
         "-o/--output)"},
        {{"device-read", "--reader", "dexdrive", "--port", "p", "-f", "-o", "a.mcd"},
         "unknown option '-f' for device-read"},
        {{"device-write", "--reader", "dexdrive", "--port", "p"}, "device-write takes one CARD"},
        {{"device-write", "--reader", "dexdrive", "--port", "p", "a.mcd", "b.mcd"},
         "device-write takes one CARD"},
        {{"device-write", "--reader", "dexdrive", "--port", "p", "-o", "b.mcd", "a.mcd"},
         "unknown option '-o' for device-write (its options: --reader, --port, --slot, "
         "-f/--force)"},
        {{"device-write", "--reader", "dexdrive", "--port", "p", "-fx", "a.mcd"},
         "unknown option '-fx' for device-write"},
    };
    // ASSERT ends the test at the first case that parses into an Invocation, since the substring
    // check below needs a UsageError.
    for (const ErrorCase& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        std::string joined;
        for (const auto& arg : c.args) {
            joined += arg + " ";
        }
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << joined;
        EXPECT_NE(std::get<UsageError>(parsed).text.find(c.says), std::string::npos)
            << joined << "\n  said: " << std::get<UsageError>(parsed).text;
    }
}

Invocation Parsed(const Args& args) {
    const auto parsed = ParseCommandLine(args);
    // The streamed message is only built when the check fails, so std::get<UsageError> runs only
    // when parsed holds one; the returned default Invocation lets the test go on to report more
    // failures.
    EXPECT_TRUE(std::holds_alternative<Invocation>(parsed)) << std::get<UsageError>(parsed).text;
    return std::holds_alternative<Invocation>(parsed) ? std::get<Invocation>(parsed) : Invocation{};
}

TEST(ParseCommandLine, TakesOptionsInEveryFormAndAnywhere) {
    // A shell glob: every name is a source, none an output.
    const Invocation glob = Parsed({"convert", "--from", "gme", "--to", "mcd", "a.gme", "b.gme"});
    EXPECT_EQ(glob.command, Command::Convert);
    EXPECT_EQ(glob.operands, (Args{"a.gme", "b.gme"}));
    EXPECT_FALSE(glob.output);
    EXPECT_EQ(glob.from->bareExtension(), "gme");
    EXPECT_EQ(glob.to->bareExtension(), "mcd");

    // The equals form, a separate value after the operand, and a value joined to -o all parse the
    // same; psp and vmp name one format, and from stays null when not given.
    for (const Args& args : {Args{"convert", "--to=psp", "--output=out.vmp", "card.mcr"},
                             Args{"convert", "card.mcr", "-o", "out.vmp", "--to", "vmp"},
                             Args{"convert", "-oout.vmp", "--to", "vmp", "--", "card.mcr"}}) {
        const Invocation one = Parsed(args);
        EXPECT_EQ(one.to->bareExtension(), "vmp");
        EXPECT_EQ(one.from, nullptr);
        EXPECT_EQ(one.output, "out.vmp");
        EXPECT_EQ(one.operands, Args{"card.mcr"});
    }
    // After "--", a name that looks like an option is a file.
    EXPECT_EQ(Parsed({"check", "--", "--json", "-"}).operands, (Args{"--json", "-"}));
    // Options are accepted after operands too.
    EXPECT_TRUE(Parsed({"info", "a.gme", "--json"}).json);
    // raw, .GME with a dot and in capitals, and RAW all resolve to a format's bare extension: mcd
    // or gme.
    EXPECT_EQ(Parsed({"convert", "--to", "raw", "a"}).to->bareExtension(), "mcd");
    // Formats as people type them, and as an output's name gives them.
    EXPECT_EQ(Parsed({"convert", "--to", ".GME", "a"}).to->bareExtension(), "gme");
    EXPECT_EQ(Parsed({"convert", "--to", "RAW", "-o", "out.mcr", "a"}).to->bareExtension(), "mcd");
    // With no --to, the -o name's extension sets the target: .Vgs gives mem, in any case, and a
    // path with folders is allowed.
    EXPECT_EQ(Parsed({"convert", "-o", "cards/out.Vgs", "a"}).to->bareExtension(), "mem");
    EXPECT_EQ(Parsed({"convert", "-oout.srm", "a"}).to->bareExtension(), "srm");
    EXPECT_TRUE(Parsed({"batch", "-f", "--to", "mcd", "dir/"}).force);
    // Options follow the operand here, the reader name is matched in any case, and a port with no
    // tcp: prefix is a serial port name.
    const Invocation write = Parsed(
        {"device-write", "card.gme", "-f", "--port=COM3", "--slot=2", "--reader", "PS1CardLink"});
    EXPECT_EQ(write.command, Command::DeviceWrite);
    EXPECT_EQ(write.reader, reader::ReaderKind::Ps1CardLink);
    EXPECT_EQ(write.port->text, "COM3");
    EXPECT_EQ(write.port->address, reader::PortAddress(reader::SerialPortName{"COM3"}));
    EXPECT_EQ(write.slot, 2);
    EXPECT_TRUE(write.force);
    EXPECT_EQ(write.operands, Args{"card.gme"});
    const Invocation read = Parsed(
        {"device-read", "-o", "card.mcd", "--reader=ps1cardlink", "--port", "tcp:[::1]:3000"});
    EXPECT_EQ(read.command, Command::DeviceRead);
    EXPECT_EQ(read.port->address, reader::PortAddress(reader::TcpAddress{"::1", "3000"}));
    EXPECT_EQ(read.slot, std::nullopt);
    EXPECT_FALSE(read.force);
    EXPECT_EQ(read.output, "card.mcd");
    EXPECT_TRUE(read.operands.empty());
    EXPECT_EQ(Parsed({"help"}).command, Command::Help);
    EXPECT_EQ(Parsed({"--help"}).command, Command::Help);
    // --help after a command still parses as Help, not as an error for that command.
    EXPECT_EQ(Parsed({"batch", "--help"}).command, Command::Help);
    EXPECT_EQ(Parsed({"--version"}).command, Command::Version);

    // -dout joins the directory to its option, and operands after options, such as the slot 7, are
    // kept in order with the others.
    const Invocation exported = Parsed({"export", "card.gme", "3", "--as=raw", "-dout", "7"});
    EXPECT_EQ(exported.command, Command::Export);
    EXPECT_EQ(exported.as->format, cardformat::SaveFormat::Raw);
    EXPECT_EQ(exported.directory, "out");
    EXPECT_EQ(exported.operands, (Args{"card.gme", "3", "7"}));
    // as is null when --as is not given.
    EXPECT_EQ(Parsed({"export", "card.gme"}).as, nullptr);
    const Invocation imported =
        Parsed({"import", "--replace", "card.gme", "a.mcs", "b.psv", "--output", "new.vmp"});
    EXPECT_TRUE(imported.replace);
    EXPECT_EQ(imported.output, "new.vmp");
    EXPECT_EQ(imported.operands, (Args{"card.gme", "a.mcs", "b.psv"}));
    EXPECT_FALSE(Parsed({"import", "card.gme", "a.mcs"}).replace);
    // Slots are the command's to judge, which names the card it reads.
    EXPECT_EQ(Parsed({"delete", "card.gme", "99"}).operands, (Args{"card.gme", "99"}));
}

}  // namespace
