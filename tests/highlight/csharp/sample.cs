// Sample for the C# highlighter.
/* A block comment
   over lines with "text" */
/// <summary>An XML doc comment.</summary>
#region Demo
#nullable enable
using System;
using System.Collections.Generic;

namespace Demo
{
    [Serializable]
    public sealed class Sample : IDisposable
    {
        private const long Big = 0xFFFF_FFFFL + 0b1010 + 1_000;
        private readonly decimal price = 9.99m;
        private double ratio = 1.5e3, half = .5;
        private char quote = '\'', tab = '\t';

        public string Name { get; init; } = "escaped \"quote\" and */ inside";

        public async Task<int> RunAsync(int count)
        {
            var path = @"C:\no\escapes\here ""quoted"" and
a second line of the verbatim string";
            var text = $"count = {count,5:D}" + $@"{path}\file";
            var raw = """
                A raw string over lines with "quotes".
                """;
            foreach (var item in new List<int> { 1, 2, 3 })
            {
                if (item is > 1 and < 3 || item == 0) count += item;
            }
            await Task.Delay(10);
            return count >= 0 ? count : -1;
        }

        public void Dispose() { GC.SuppressFinalize(this); }
    }
}
#endregion
