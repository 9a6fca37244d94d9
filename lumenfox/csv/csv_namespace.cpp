namespace Lumenfox::Csv {}
