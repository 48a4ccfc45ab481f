#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Tests of unreadable folders run as root in containers, where permissions
// never refuse anything. This lowers the two capabilities that bypass file
// permissions from the effective set while it lives (they stay permitted, so
// the destructor can raise them again). Outside root it changes nothing.
class RootBypassOff
{
  public:
    RootBypassOff()
    {
        _m_Header.version = _LINUX_CAPABILITY_VERSION_3;
        _m_Header.pid = 0;
        if (syscall(SYS_capget, &_m_Header, _m_Saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {_m_Saved[0], _m_Saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _m_Active = syscall(SYS_capset, &_m_Header, lowered) == 0;
    }
    ~RootBypassOff()
    {
        if (_m_Active)
            syscall(SYS_capset, &_m_Header, _m_Saved);
    }
    RootBypassOff(const RootBypassOff&) = delete;
    RootBypassOff& operator=(const RootBypassOff&) = delete;

  private:
    __user_cap_header_struct _m_Header{};
    __user_cap_data_struct _m_Saved[2]{};
    bool _m_Active = false;
};
