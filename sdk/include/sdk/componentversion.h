/*
 * Two separate entry points: one fills caller-supplied strings with a component's names, version
 * and about text, the other gives a yes or no on its installation.
 */
#pragma once
// What a component says about itself.
#include "pfc/string.h"
#include "sdk/service.h"

class componentversion : public service_base {
    FB2K_SERVICE_ENTRYPOINT(componentversion, {0x651e0fa2, 0xf8af, 0x4d4a, {0xa0, 0xfd, 0x04, 0xab, 0x72, 0x11, 0x7d, 0x50}})
    virtual void get_file_name(pfc::string_base& out) = 0;
    virtual void get_component_name(pfc::string_base& out) = 0;
    virtual void get_component_version(pfc::string_base& out) = 0;
    virtual void get_about_message(pfc::string_base& out) = 0;
};

// Has its own entry point GUID, so enumerating componentversion does not yield validators.
class component_installation_validator : public service_base {
    FB2K_SERVICE_ENTRYPOINT(component_installation_validator, {0x5d629d03, 0xd7ac, 0x4b56, {0x9a, 0x80, 0xfa, 0xdf, 0x97, 0x2b, 0x4d, 0x19}})
    virtual bool is_installed_correctly() = 0;
};
