#pragma once
// The app's settings: where the marketplace server and its web pages live and
// the credentials of the outside services. Read once at start from the
// environment (KOVI_*) over the config file ($KOVI_CONFIG, else
// <home>/kovi.conf); anything unset points at the local sandbox.

#include <map>
#include <string>
#include <string_view>

class QivConfig {
public:
    // Server origin used when nothing else is configured.
    static constexpr std::string_view kSandboxOrigin = "http://127.0.0.1:8600";
    // The server's one API endpoint below its origin.
    static constexpr std::string_view kApiPath = "/mobile/index.php";

    // The settings in force; loaded on first use.
    static const QivConfig& shared();
    // Replaces the settings in force (tests point the API at their own server).
    static void setShared(QivConfig config);
    // Drops the settings in force so the next shared() reads them again.
    static void reload();

    // Reads the file (if any) and then the environment over it.
    static QivConfig load();
    // Parses "name = value" lines; blank lines and lines starting with '#' are skipped.
    static QivConfig fromText(std::string_view text);

    // The API address every request starts from, e.g. http://host/mobile/index.php.
    std::string apiBase() const;
    // Origin of the marketplace's mobile web pages, without a trailing slash.
    std::string webHost() const;
    // Base of the cached web pages: <web host>/mobile/cache/.
    std::string cacheBase() const;
    // Origin of the logistics-query service.
    std::string logisticsHost() const;
    // Origin of the JSON test page used by the decoder's self-test.
    std::string testHost() const;

    // Any setting by its file name ("wechat_app_id"); "" when unset.
    std::string value(std::string_view name) const;
    void set(std::string_view name, std::string value);
    // A switch: on for "1", "on", "true" or "yes" in any case; off otherwise and when unset.
    bool isOn(std::string_view name) const;

private:
    // A host setting without its trailing slash; the sandbox when unset.
    std::string origin(std::string_view name) const;

    std::map<std::string, std::string, std::less<>> values_;
};
