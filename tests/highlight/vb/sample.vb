' Sample for the Visual Basic highlighter: every construct it tells apart.
REM An old-style comment with "quotes".
Option Strict On
Imports System.Collections.Generic

#Region "Greeting"
#If DEBUG Then
#Const TRACE_ON = True
#End If

<Serializable()>
Public Class Greeter
    Implements IComparable(Of Greeter)

    Private ReadOnly _name As String
    Private _count As Integer = &HFF
    Public Shared ReadOnly Ratio As Double = 1.5E-3
    Private _since As Date = #1/31/2024#

    Public Sub New(name As String, Optional count As Integer = 3)
        _name = name
        _count = count
    End Sub

    Public Function Greet(ByVal times As Integer) As String
        Dim text As String = "Hello, " & _name & "! ""Quoted"" text" ' a trailing comment
        Dim total As Long = 10L * times \ 3 Mod 4
        For i As Integer = 1 To times Step 2
            text &= CStr(i) + " "
        Next
        If total >= 2 AndAlso Not String.IsNullOrEmpty(text) Then
            Return text.ToUpper()
        ElseIf total = 1 Then
            Return text
        Else
            Return Nothing
        End If
    End Function

    Public Function CompareTo(other As Greeter) As Integer Implements IComparable(Of Greeter).CompareTo
        Return String.Compare(_name, other._name)
    End Function
End Class
#End Region

Module Program
    Sub Main(args As String())
        Dim names As New List(Of String) From {"alpha", "beta"}
        For Each [name] In names
            Console.WriteLine(New Greeter([name]).Greet(2))
        Next
        Try
            Throw New InvalidOperationException("failed")
        Catch ex As Exception When ex.Message.Length > 0
            Debug.Print(ex.Message)
        End Try
    End Sub
End Module
