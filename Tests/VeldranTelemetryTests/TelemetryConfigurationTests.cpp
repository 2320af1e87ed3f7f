#include "TestSupport.hpp"

#include "VeldranTelemetry/Bundle.hpp"
#include "VeldranTelemetry/TelemetryConfiguration.hpp"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>

namespace veldran {
namespace {

using testing::betaConfiguration;

TelemetryConfiguration configurationFromInformation(const QByteArray& information, bool writeFile = true)
{
    QTemporaryDir bundle;
    if (writeFile)
        testing::writeInformationFile(bundle.path(), information);
    return TelemetryConfiguration::bundled("tilvane", Bundle(bundle.path()));
}

TEST(TelemetryConfigurationBundled, MissingMalformedOrForeignInformationGivesDevelopmentDefaults)
{
    for (const auto& [information, writeFile] : std::vector<std::pair<QByteArray, bool>>{
             {"", false}, {"{not json", true}, {"[1, 2]", true}, {"{}", true}, {"{\"x\": 1}\n\n", true}}) {
        SCOPED_TRACE(information.toStdString());
        const auto configuration = configurationFromInformation(information, writeFile);
        EXPECT_EQ(configuration.app, "tilvane");
        EXPECT_EQ(configuration.bundleIdentifier, "studio.veldran.tilvane");
        EXPECT_EQ(configuration.environment, "development");
        EXPECT_EQ(configuration.version, "development");
        EXPECT_EQ(configuration.build, "development");
        EXPECT_FALSE(configuration.projectToken);
        EXPECT_FALSE(configuration.sentryDSN);
        EXPECT_FALSE(configuration.analyticsIPStorageDisabled);
        EXPECT_FALSE(configuration.sentryIPStorageDisabled);
        EXPECT_FALSE(configuration.sentryGeolocationDisabled);
        EXPECT_FALSE(configuration.usageAvailable());
        EXPECT_FALSE(configuration.diagnosticsAvailable());
    }
}

TEST(TelemetryConfigurationBundled, ReadsEveryKeyOfAFullBetaBundle)
{
    const auto configuration = configurationFromInformation(R"({
        "CFBundleIdentifier": "studio.veldran.other",
        "CFBundleShortVersionString": "1.2.3",
        "CFBundleVersion": "45",
        "VeldranAnalyticsProjectToken": "phc_secret",
        "VeldranSentryDSN": "https://publickey@o42.ingest.sentry.io/4505",
        "VeldranTelemetryEnvironment": "beta",
        "VeldranAnalyticsIPStorageDisabled": true,
        "VeldranSentryIPStorageDisabled": true,
        "VeldranSentryGeolocationDisabled": true})");
    auto expected = betaConfiguration();
    expected.bundleIdentifier = "studio.veldran.other";
    EXPECT_EQ(configuration, expected);
    EXPECT_TRUE(configuration.usageAvailable());
    EXPECT_TRUE(configuration.diagnosticsAvailable());
}

TEST(TelemetryConfigurationBundled, IllTypedKeysTakeTheirDefaults)
{
    const auto configuration = configurationFromInformation(R"({
        "CFBundleIdentifier": 7,
        "CFBundleShortVersionString": 1.5,
        "CFBundleVersion": null,
        "VeldranAnalyticsProjectToken": ["phc_x"],
        "VeldranSentryDSN": {"url": "https://k@o.ingest.sentry.io/1"},
        "VeldranTelemetryEnvironment": false,
        "VeldranAnalyticsIPStorageDisabled": "true",
        "VeldranSentryIPStorageDisabled": 1,
        "VeldranSentryGeolocationDisabled": "YES"})");
    EXPECT_EQ(configuration.bundleIdentifier, "studio.veldran.tilvane");
    EXPECT_EQ(configuration.version, "development");
    EXPECT_EQ(configuration.build, "development");
    EXPECT_EQ(configuration.environment, "development");
    EXPECT_FALSE(configuration.projectToken);
    EXPECT_FALSE(configuration.sentryDSN);
    EXPECT_FALSE(configuration.analyticsIPStorageDisabled);
    EXPECT_FALSE(configuration.sentryIPStorageDisabled);
    EXPECT_FALSE(configuration.sentryGeolocationDisabled);
}

struct GateRow {
    const char* name;
    std::function<void(TelemetryConfiguration&)> change;
    bool passes;
};

class BuildGate : public ::testing::TestWithParam<GateRow> {};

TEST_P(BuildGate, OpensBothGatesOnlyForAWellFormedBetaBuild)
{
    auto configuration = betaConfiguration();
    GetParam().change(configuration);
    EXPECT_EQ(configuration.usageAvailable(), GetParam().passes);
    EXPECT_EQ(configuration.diagnosticsAvailable(), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Rows, BuildGate,
    ::testing::Values(
        GateRow{"complete", [](auto&) {}, true},
        GateRow{"app_with_words_and_digits", [](auto& c) { c.app = "tilvane_beta2_x"; }, true},
        GateRow{"app_capital", [](auto& c) { c.app = "Tilvane"; }, false},
        GateRow{"app_leading_underscore", [](auto& c) { c.app = "_tilvane"; }, false},
        GateRow{"app_trailing_underscore", [](auto& c) { c.app = "tilvane_"; }, false},
        GateRow{"app_double_underscore", [](auto& c) { c.app = "til__vane"; }, false},
        GateRow{"app_leading_digit", [](auto& c) { c.app = "2tilvane"; }, false},
        GateRow{"app_trailing_newline", [](auto& c) { c.app = "tilvane\n"; }, false},
        GateRow{"environment_capitalised", [](auto& c) { c.environment = "Beta"; }, false},
        GateRow{"environment_development", [](auto& c) { c.environment = "development"; }, false},
        GateRow{"version_two_groups", [](auto& c) { c.version = "1.2"; }, false},
        GateRow{"version_four_groups", [](auto& c) { c.version = "1.2.3.4"; }, false},
        GateRow{"version_suffix", [](auto& c) { c.version = "1.2.3-beta"; }, false},
        GateRow{"version_trailing_newline", [](auto& c) { c.version = "1.2.3\n"; }, false},
        GateRow{"build_dotted", [](auto& c) { c.build = "42.1"; }, true},
        GateRow{"build_final_stop", [](auto& c) { c.build = "4.2."; }, true},
        GateRow{"build_leading_stop", [](auto& c) { c.build = ".42"; }, false},
        GateRow{"build_empty", [](auto& c) { c.build = ""; }, false},
        GateRow{"build_trailing_newline", [](auto& c) { c.build = "42\n"; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

class UsageGate : public ::testing::TestWithParam<GateRow> {};

TEST_P(UsageGate, NeedsTheIPDeclarationAndAPhcToken)
{
    auto configuration = betaConfiguration();
    GetParam().change(configuration);
    EXPECT_EQ(configuration.usageAvailable(), GetParam().passes);
}

INSTANTIATE_TEST_SUITE_P(Rows, UsageGate,
    ::testing::Values(
        GateRow{"bare_prefix", [](auto& c) { c.projectToken = "phc_"; }, true},
        GateRow{"capital_prefix", [](auto& c) { c.projectToken = "PHC_abc"; }, false},
        GateRow{"no_token", [](auto& c) { c.projectToken.reset(); }, false},
        GateRow{"ip_storage_not_declared", [](auto& c) { c.analyticsIPStorageDisabled = false; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

class DiagnosticsGate : public ::testing::TestWithParam<GateRow> {};

TEST_P(DiagnosticsGate, NeedsTheDeclarationsAndAWellFormedDsn)
{
    auto configuration = betaConfiguration();
    GetParam().change(configuration);
    EXPECT_EQ(configuration.diagnosticsAvailable(), GetParam().passes);
}

auto dsn(const char* text)
{
    return [text](TelemetryConfiguration& configuration) { configuration.sentryDSN = text; };
}

INSTANTIATE_TEST_SUITE_P(Rows, DiagnosticsGate,
    ::testing::Values(
        GateRow{"us_region", dsn("https://k@o1.ingest.us.sentry.io/7"), true},
        GateRow{"eu_region", dsn("https://k@o1.ingest.de.sentry.io/7"), true},
        GateRow{"negative_project", dsn("https://k@o1.ingest.sentry.io/-7"), true},
        GateRow{"plus_project", dsn("https://k@o1.ingest.sentry.io/+7"), true},
        GateRow{"nested_path", dsn("https://k@o1.ingest.sentry.io/api/7"), true},
        GateRow{"http", dsn("http://k@o1.ingest.sentry.io/7"), false},
        GateRow{"capital_scheme", dsn("HTTPS://k@o1.ingest.sentry.io/7"), false},
        GateRow{"password", dsn("https://k:secret@o1.ingest.sentry.io/7"), false},
        GateRow{"empty_password", dsn("https://k:@o1.ingest.sentry.io/7"), false},
        GateRow{"port_443", dsn("https://k@o1.ingest.sentry.io:443/7"), false},
        GateRow{"empty_user", dsn("https://@o1.ingest.sentry.io/7"), false},
        GateRow{"no_user", dsn("https://o1.ingest.sentry.io/7"), false},
        GateRow{"bare_suffix_host", dsn("https://k@ingest.sentry.io/7"), false},
        GateRow{"other_host", dsn("https://k@o1.ingest.sentry.io.example.com/7"), false},
        GateRow{"capital_host", dsn("https://k@o1.INGEST.sentry.io/7"), false},
        GateRow{"text_project", dsn("https://k@o1.ingest.sentry.io/seven"), false},
        GateRow{"two_signs_project", dsn("https://k@o1.ingest.sentry.io/+-7"), false},
        GateRow{"bare_sign_project", dsn("https://k@o1.ingest.sentry.io/-"), false},
        GateRow{"lowest_project", dsn("https://k@o1.ingest.sentry.io/-9223372036854775808"), true},
        GateRow{"no_path", dsn("https://k@o1.ingest.sentry.io"), false},
        GateRow{"project_beyond_64_bits", dsn("https://k@o1.ingest.sentry.io/9223372036854775808"), false},
        GateRow{"space_inside", dsn("https://k@o1.ingest.sentry.io/7 "), false},
        GateRow{"not_a_url", dsn("o1.ingest.sentry.io/7"), false},
        GateRow{"ip_storage_not_declared", [](auto& c) { c.sentryIPStorageDisabled = false; }, false},
        GateRow{"geolocation_not_declared", [](auto& c) { c.sentryGeolocationDisabled = false; }, false},
        GateRow{"no_dsn", [](auto& c) { c.sentryDSN.reset(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelemetryConfiguration, GatesFollowEachCopySeparately)
{
    const auto original = betaConfiguration();
    auto copy = original;
    copy.environment = "development";
    EXPECT_FALSE(copy.usageAvailable());
    EXPECT_TRUE(original.usageAvailable());
}

TEST(TelemetryConfiguration, PropertiesKeepTheirJsonTypes)
{
    const auto properties = betaConfiguration().properties();
    ASSERT_EQ(properties.size(), 12u);
    EXPECT_EQ(properties["platform"], "linux");
    EXPECT_EQ(properties["surface"], "native");
    EXPECT_TRUE(properties["schema_version"].is_number_integer());
    EXPECT_EQ(properties["schema_version"], 1);
    EXPECT_EQ(properties["app"], "tilvane");
    EXPECT_EQ(properties["app_version"], "1.2.3");
    EXPECT_EQ(properties["app_build"], "45");
    EXPECT_EQ(properties["environment"], "beta");
    EXPECT_TRUE(std::regex_match(properties["os_version"].get<std::string>(), std::regex("[0-9]+\\.[0-9]+")));
    EXPECT_TRUE(properties["architecture"] == "x86_64" || properties["architecture"] == "arm64");
    EXPECT_EQ(properties["$process_person_profile"], false);
    EXPECT_EQ(properties["$geoip_disable"], true);
    EXPECT_TRUE(properties["$ip"].is_null());
}

TEST(TelemetryConfiguration, ReleaseNameJoinsIdentifierVersionAndBuild)
{
    EXPECT_EQ(betaConfiguration().releaseName(), "studio.veldran.tilvane@1.2.3+45");
}

}  // namespace
}  // namespace veldran
