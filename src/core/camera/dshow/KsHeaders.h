#pragma once

// The kernel-streaming headers in the order they need.
#include <dshow.h>
#include <ks.h>
#include <ksmedia.h>
#include <ksproxy.h>
