#pragma once

// The host's plug-in interfaces and records, for code that speaks to the host as a whole.
#include "hostsdk/mp_client_progress_handler.h"
#include "hostsdk/mp_event.h"
#include "hostsdk/mp_event_filter.h"
#include "hostsdk/mp_event_reader.h"
#include "hostsdk/mp_event_sink.h"
#include "hostsdk/mp_filter_context.h"
#include "hostsdk/mp_host_capabilities.h"
#include "hostsdk/mp_initialise.h"
#include "hostsdk/mp_midi_connection.h"
#include "hostsdk/mp_midi_port_list.h"
#include "hostsdk/mp_notification_sink.h"
#include "hostsdk/mp_port_list.h"
#include "hostsdk/mp_services.h"
