#include "Diagnostics/OutputDevice.h"

#include "LogRouting.h"

namespace
{
	class FGlobalOutputDevice final : public FOutputDevice
	{
	public:
		constexpr FGlobalOutputDevice() = default;

		void Serialize(const char16_t* Message, ELogVerbosity Verbosity, const FName& Category) override
		{
			FLogRouting::Deliver(Message != nullptr ? Message : u"", Verbosity, Category);
		}
	};

	// Holds a device that is constant-initialised and never destroyed, so the global devices work in
	// static initialisers and destructors of every library.
	union FImmortalDevice
	{
		constexpr FImmortalDevice() : Device() {}
		~FImmortalDevice() {}
		FGlobalOutputDevice Device;
	};

	constinit FImmortalDevice GLogDevice;
	constinit FImmortalDevice GWarnDevice;
}

FOutputDevice* GLog = &GLogDevice.Device;
FOutputDevice* GWarn = &GWarnDevice.Device;

FOutputDevice::~FOutputDevice() = default;

void FOutputDevice::LogfImpl(ELogVerbosity Verbosity, const char16_t* Format, const FFormatArg* Args, int32 ArgCount)
{
	FString Message;
	StringFormat::Append(Message, Format, Args, ArgCount);
	Serialize(Message.GetChars(), Verbosity, FName());
}
