// Interface selection and the one entry through which every command reaches
// the BMC (directly or over the IPMB bridge).
#pragma once
#include "ipmi/ipmi_types.h"

// Once per run: KCS when its ports answer, else SSIF through the PCI scan;
// Get Device ID gives the IPMI version.
ErrorCode BmcSelectInterface();

ErrorCode IpmiTransact(const IpmiRequest& request, IpmiResponse& response);

// One request and its response over the selected system interface.
ErrorCode SystemInterfaceTransact(const IpmiRequest& request, IpmiResponse& response);
