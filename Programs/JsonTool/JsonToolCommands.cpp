#include "JsonToolCommands.h"

#include <algorithm>
#include <string>

#include "EventRewrite.h"
#include "JsonDocumentText.h"
#include "JsonToolOptions.h"
#include "OutputText.h"
#include "ParseFailureReport.h"
#include "ReadEventLog.h"
#include "Serialization/JsonWriter.h"
#include "SourceText.h"
#include "Values/JsonValue.h"

namespace
{
	struct FLoadedFile
	{
		// The name used in reports: the path as given, or "<stdin>".
		std::string DisplayName;
		FSourceText Source;
	};

	void PrintLine(std::FILE* Stream, const std::string& Line)
	{
		std::fprintf(Stream, "ostrelle-json: %s\n", Line.c_str());
	}

	bool WriteText(std::FILE* Stream, const std::string& Text)
	{
		return std::fwrite(Text.data(), 1, Text.size(), Stream) == Text.size();
	}

	// Reads and decodes one file; on failure reports it on Err. Invalid input bytes are reported once.
	bool LoadFile(const std::string& Path, FLoadedFile& OutFile, std::FILE* Err)
	{
		std::string Error;
		if (!ReadSourceText(Path, OutFile.Source, Error))
		{
			PrintLine(Err, Error);
			return false;
		}
		OutFile.DisplayName = Path == "-" ? std::string("<stdin>") : Path;
		if (OutFile.Source.FirstInvalidByte >= 0)
		{
			const char* What = OutFile.Source.Encoding == ESourceEncoding::Utf8 ? "invalid UTF-8" : "an odd last byte of UTF-16";
			PrintLine(Err, OutFile.DisplayName + ": warning: " + What + " read as U+FFFD (first at byte " +
				std::to_string(OutFile.Source.FirstInvalidByte) + ")");
		}
		return true;
	}

	int32 RunCheck(const FJsonToolOptions& Options, std::FILE* Out, std::FILE* Err)
	{
		int32 ExitCode = JsonToolExitCode::Success;
		for (const std::string& Path : Options.Files)
		{
			FLoadedFile File;
			if (!LoadFile(Path, File, Err))
			{
				ExitCode = std::max(ExitCode, JsonToolExitCode::UsageOrInput);
				continue;
			}
			FReadError Error;
			if (!ValidateJsonDocument(File.Source, Error))
			{
				WriteText(Out, FormatParseFailure(File.DisplayName, File.Source, Error));
				ExitCode = std::max(ExitCode, JsonToolExitCode::InvalidDocument);
			}
		}
		return ExitCode;
	}

	// The document path of pretty and condense, for what the rewrite from events leaves to it. Reports a
	// document that cannot be written as JSON and returns false; otherwise OutResult tells how writing went.
	bool WriteThroughDocument(FLoadedFile& File, EJsonReadFlags Flags, EJsonLayout Layout, FUtf8Output& Output, std::FILE* Err,
		EJsonWriteResult& OutResult)
	{
		FJsonSerializer::StackState Root;
		FReadError Error;
		if (!ReadJsonDocument(File.Source, Flags, Root, Error))
		{
			WriteText(Err, FormatParseFailure(File.DisplayName, File.Source, Error));
			return false;
		}
		// The document holds everything the text did: the text's memory goes before the output's comes.
		File.Source = FSourceText();
		const TSharedRef<FJsonValue> RootValue = MakeRootValue(Root);
		Root = FJsonSerializer::StackState();
		// The writer would put null for an infinity: refuse rather than change the document.
		if (ContainsNonFiniteNumber(*RootValue))
		{
			PrintLine(Err, File.DisplayName + ": a number is beyond the range of a double and cannot be written as JSON "
				"(--numbers-as-text keeps it as written)");
			return false;
		}
		OutResult = WriteJsonDocument(RootValue, Layout, Output);
		return true;
	}

	int32 RunWrite(const FJsonToolOptions& Options, EJsonLayout Layout, std::FILE* Out, std::FILE* Err)
	{
		FLoadedFile File;
		if (!LoadFile(Options.Files[0], File, Err))
		{
			return JsonToolExitCode::UsageOrInput;
		}
		const EJsonReadFlags Flags = Options.bNumbersAsText ? EJsonReadFlags::NumbersAsText : EJsonReadFlags::None;
		// --indent N means N spaces per level, as in other JSON tools. The writer indents with one tab per
		// level (its initial indent would only shift every line but the first), so the tabs are replaced.
		const bool bSpaces = Layout == EJsonLayout::Pretty && Options.IndentSpaces != FJsonToolOptions::UseTabs;
		FUtf8Output Output(Out, bSpaces ? Options.IndentSpaces : FUtf8Output::KeepTabs);
		// Most documents are written straight from the reader's events, which needs no memory for the
		// document; the rest go through the document.
		EJsonWriteResult Result = EJsonWriteResult::Written;
		FReadError Error;
		switch (RewriteJsonEvents(File.Source, Flags, Layout, Output, Error))
		{
		case ERewriteResult::Written:
			break;
		case ERewriteResult::TooLarge:
			Result = EJsonWriteResult::TooLarge;
			break;
		case ERewriteResult::ReadFailed:
			WriteText(Err, FormatParseFailure(File.DisplayName, File.Source, Error));
			return JsonToolExitCode::InvalidDocument;
		case ERewriteResult::NeedsDocument:
			if (!WriteThroughDocument(File, Flags, Layout, Output, Err, Result))
			{
				return JsonToolExitCode::InvalidDocument;
			}
			break;
		}
		switch (Result)
		{
		case EJsonWriteResult::Written:
			break;
		case EJsonWriteResult::NotExpressible:
			PrintLine(Err, File.DisplayName + ": the document cannot be written");
			return JsonToolExitCode::InvalidDocument;
		case EJsonWriteResult::TooLarge:
			PrintLine(Err, File.DisplayName + ": the " + (Layout == EJsonLayout::Pretty ? "pretty" : "condensed") +
				" text would pass the writer's limit of 2 GB (" + std::to_string(TJsonWriterBuffer<char16_t>::MaxLength) + " characters)" +
				(Layout == EJsonLayout::Pretty ? "; condense writes the document without white space" : ""));
			return JsonToolExitCode::InvalidDocument;
		}
		Output.WriteAscii("\n");
		if (!Output.Finish())
		{
			PrintLine(Err, "cannot write standard output");
			return JsonToolExitCode::UsageOrInput;
		}
		return JsonToolExitCode::Success;
	}

	int32 RunEvents(const FJsonToolOptions& Options, std::FILE* Out, std::FILE* Err)
	{
		FLoadedFile File;
		if (!LoadFile(Options.Files[0], File, Err))
		{
			return JsonToolExitCode::UsageOrInput;
		}
		FUtf8Output Output(Out);
		FReadError Error;
		const bool bRead = WriteReadEvents(File.Source, Output, Error);
		if (!Output.Finish())
		{
			PrintLine(Err, "cannot write standard output");
			return JsonToolExitCode::UsageOrInput;
		}
		if (!bRead)
		{
			WriteText(Err, FormatParseFailure(File.DisplayName, File.Source, Error));
			return JsonToolExitCode::InvalidDocument;
		}
		return JsonToolExitCode::Success;
	}
}

int32 RunJsonTool(const FJsonToolOptions& Options, std::FILE* Out, std::FILE* Err)
{
	switch (Options.Command)
	{
	case EJsonToolCommand::Check: return RunCheck(Options, Out, Err);
	case EJsonToolCommand::Pretty: return RunWrite(Options, EJsonLayout::Pretty, Out, Err);
	case EJsonToolCommand::Condense: return RunWrite(Options, EJsonLayout::Condensed, Out, Err);
	case EJsonToolCommand::Events: return RunEvents(Options, Out, Err);
	case EJsonToolCommand::Help:
	case EJsonToolCommand::Version: break;
	}
	return JsonToolExitCode::UsageOrInput;
}
