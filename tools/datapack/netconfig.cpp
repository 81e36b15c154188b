// The network configuration "netconfig" and the hosts files as text.
#include "tools/datapack/datapack.h"

namespace datapack {

// Keys come out in table order, each as key, separator, value and line end, with the exRoutes
// lines last.
std::string netconfigText(const NetconfigFields& f) {
  std::string text;
  if (!f.comment.empty()) text += "# " + f.comment + f.lineEnd;
  // The table points into f instead of copying, so it must not outlive this call.
  const std::pair<const char*, const std::string*> keys[] = {
      {"ClientName", &f.clientName},     {"DomainName", &f.domainName},   {"PrimaryDNS", &f.primaryDns},
      {"SecondaryDNS", &f.secondaryDns}, {"Gateway", &f.gateway},         {"ClientIP", &f.clientIp},
      {"ClientMask", &f.clientMask},     {"ClientBcast", &f.clientBcast}, {"DialUp", &f.dialUp},
      {"TonePulse", &f.tonePulse},       {"Auth_ID", &f.authId},          {"Auth_Password", &f.authPassword},
      {"UseHostsFile", &f.useHostsFile}, {"UseDNS", &f.useDns},           {"UseDHCP", &f.useDhcp},
      {"Interface", &f.interfaceKind},   {"Hosts_common", &f.hostsCommon}, {"Hosts_local", &f.hostsLocal},
  };
  // An empty value drops its whole line; the routes below have no such test, so an empty route
  // still gives a line.
  for (const auto& [key, value] : keys)
    if (!value->empty()) text += key + f.separator + *value + f.lineEnd;
  for (const std::string& route : f.exRoutes) text += "ExRoute" + f.separator + route + f.lineEnd;
  return text;
}

// Lines end in a plain newline here, with no choice of line end as in netconfigText.
std::string hostsText(const std::vector<HostsEntry>& hosts, const std::string& comment) {
  std::string text;
  if (!comment.empty()) text += "# " + comment + "\n";
  for (const HostsEntry& h : hosts) text += h.address + "\t" + h.name + "\n";
  return text;
}

}  // namespace datapack
